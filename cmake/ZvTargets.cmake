# Shared build rules.
#
# Our own code builds with warnings as errors. Picture arithmetic is fixed to the bit,
# so no target contracts floating-point expressions or uses fast-math.
add_library(zv_flags INTERFACE)
target_compile_options(zv_flags INTERFACE -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
# 32-bit x86 keeps floating point in the x87 registers with extra precision unless told
# otherwise; SSE arithmetic rounds every step as x86-64 does, so exact results stay exact.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|i.86)$")
  target_compile_options(zv_flags INTERFACE -msse2 -mfpmath=sse)
endif()
if(ZV_SANITIZE)
  target_compile_options(zv_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                            -fno-omit-frame-pointer)
  target_link_options(zv_flags INTERFACE -fsanitize=address,undefined)
endif()

# zv_sources(<out-var> <dir>): the .cpp files of one folder tree, without the tests,
# benchmarks and fuzz targets that sit beside the code. Where a piece touches the
# operating system, X_win.cpp is its Windows form and X_posix.cpp its form elsewhere;
# only the target's form is built.
if(WIN32)
  set(ZV_OTHER_OS_SUFFIX "_posix")
else()
  set(ZV_OTHER_OS_SUFFIX "_win")
endif()
function(zv_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER all EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  list(FILTER all EXCLUDE REGEX "${ZV_OTHER_OS_SUFFIX}\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(zv_tests out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  list(FILTER all EXCLUDE REGEX "${ZV_OTHER_OS_SUFFIX}_test\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# zv_runtime_path(<out-var> <path>): a path of the build machine as the built programs
# see it. Under Wine the build machine's root is drive Z:.
function(zv_runtime_path out path)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(${out} "Z:${path}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# zv_platform_library(<name> [DEPS <platform libs>] [LIBS <third-party targets>])
# One shared library per platform library, built from platform/<name>/. Headers are
# included as "<name>/Header.h". The library is shared so that the host program and the
# module loaded into it see one and the same stand-in state.
function(zv_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  zv_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC "${ZV_PLATFORM_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zv_flags ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${ZV_PLATFORM_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  zv_tests(tests "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  if(tests)
    zv_test_executable(${name}_tests ${tests} LINK ${name})
  endif()
endfunction()

# zv_test_executable(<name> <sources...> LINK <targets...>): one GoogleTest program,
# registered test by test with CTest. Each folder gets its own program, so a folder's
# tests build and run on their own. No test may run past kZvTestTimeout seconds: a test
# of bounded time feeds the largest input the caps allow, which an unbounded decoder
# takes minutes over.
set(kZvTestTimeout 120)
include(GoogleTest)
function(zv_test_executable name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} test_support heap_probe GTest::gmock_main zv_flags)
  # Under Wine the first program of a run also starts Wine's server: give listing time.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${kZvTestTimeout})
endfunction()
