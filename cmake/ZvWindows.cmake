# The Windows build (i686-w64-mingw32, cmake/mingw-i686.cmake): every program and DLL in
# one folder, beside the DLLs of the compiler's runtime and of the third-party libraries,
# so a test program finds all it loads under Wine without a search path.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE ZV_LIBSTDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(ZV_GCC_RUNTIME_DIR "${ZV_LIBSTDCXX_DLL}" DIRECTORY)
file(GLOB ZV_RUNTIME_DLLS
     "${ZV_GCC_RUNTIME_DIR}/libstdc++-6.dll" "${ZV_GCC_RUNTIME_DIR}/libgcc_s_*.dll"
     "/usr/${ZV_MINGW}/lib/libwinpthread-1.dll" "/usr/${ZV_MINGW}/lib/zlib1.dll"
     "${ZV_WIN_PREFIX}/bin/*.dll")
file(COPY ${ZV_RUNTIME_DLLS} DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
