# Cross toolchain for the module's real target: 32-bit Windows (i686-w64-mingw32), the
# -posix compilers so that std::thread and std::mutex work. Test programs run under
# 32-bit Wine through scripts/wine-run.sh.
#
# ZV_WIN_PREFIX names the folder where scripts/windows-deps.sh installed the third-party
# libraries built for this target (by default the script's cache, as the script computes
# it); it is searched before the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ZV_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_MINGW}-windres)

if(NOT ZV_WIN_PREFIX)
  if(DEFINED ENV{ZV_WIN_DEPS_CACHE})
    set(ZV_WIN_PREFIX "$ENV{ZV_WIN_DEPS_CACHE}/prefix")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(ZV_WIN_PREFIX "$ENV{XDG_CACHE_HOME}/zvmisc/windows-i686/prefix")
  else()
    set(ZV_WIN_PREFIX "$ENV{HOME}/.cache/zvmisc/windows-i686/prefix")
  endif()
endif()
set(ZV_WIN_PREFIX "${ZV_WIN_PREFIX}" CACHE PATH "Third-party libraries built for i686 Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZV_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${ZV_WIN_PREFIX} /usr/${ZV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the target's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${ZV_WIN_PREFIX}/lib/pkgconfig:/usr/${ZV_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs and tools run under Wine; the script keeps one Wine prefix per build.
get_filename_component(ZV_TOOLCHAIN_DIR "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZV_TOOLCHAIN_DIR}/../scripts/wine-run.sh")
endif()
