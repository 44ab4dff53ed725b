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
  # -O1, as the sanitizers advise: it keeps the sanitizer pass quick and loses no finding.
  target_compile_options(zv_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                            -fno-omit-frame-pointer -O1)
  target_link_options(zv_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZV_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  # Coverage for the engine in all our code; the engine itself links into the fuzzers only.
  target_compile_options(zv_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(ZV_TSAN)
  target_compile_options(zv_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zv_flags INTERFACE -fsanitize=thread)
endif()

# The picture code (pixel kernels, blends, filters) is built for speed in the optimised
# builds: one level for what ships and what the benchmarks measure. Its vector rows use
# Highway, which compiles each row loop for every instruction set it can dispatch to
# (the baseline, SSSE3, SSE4, AVX2, AVX-512 and AVX-512 with VBMI) and picks the best the
# machine has at run time; every lane keeps IEEE arithmetic, so the results do not
# depend on the choice.
add_library(zv_picture_flags INTERFACE)
target_compile_options(zv_picture_flags INTERFACE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
target_compile_definitions(zv_picture_flags INTERFACE HWY_WANT_AVX3_DL)
target_link_libraries(zv_picture_flags INTERFACE hwy::hwy)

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
  zv_fuzz_targets("${CMAKE_CURRENT_SOURCE_DIR}/${name}" LINK ${name})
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

# zv_fuzz_target(<dir>/<Name>_fuzz.cpp LINK <targets...>): one fuzz target, beside the
# code it feeds. The file defines the target with ZV_FUZZ_TARGET (tests/fuzz/FuzzTarget.h).
# Its inputs live in a folder of the same stem beside it:
#   <dir>/<Name>_fuzz/seeds/  small valid inputs made by the project (at least one);
#   <dir>/<Name>_fuzz/found/  every input that once failed, added as it was found.
# Built as <Name>_replay, which the test "fuzz.<Name>" runs over both folders with any
# compiler and no engine; with ZV_FUZZ also as <Name>_fuzzer, the libFuzzer program that
# scripts/fuzz.sh runs. <Name> is unique in the project.
function(zv_fuzz_target source)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  get_filename_component(dir "${source}" DIRECTORY)
  get_filename_component(stem "${source}" NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name "${stem}")
  set(inputs "${dir}/${stem}")
  if(NOT IS_DIRECTORY "${inputs}/seeds")
    message(FATAL_ERROR "fuzz target ${name} has no seed folder ${inputs}/seeds")
  endif()
  add_executable(${name}_replay ${source})
  target_link_libraries(${name}_replay PRIVATE ${ARG_LINK} test_support fuzz_replay_main heap_probe zv_flags)
  target_include_directories(${name}_replay PRIVATE "${CMAKE_SOURCE_DIR}/tests/fuzz")
  zv_runtime_path(runtimeInputs "${inputs}")
  add_test(NAME fuzz.${name} COMMAND ${name}_replay "${runtimeInputs}/seeds" "${runtimeInputs}/found")
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT ${kZvTestTimeout})
  if(ZV_FUZZ)
    add_executable(${name}_fuzzer ${source})
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_LINK} test_support zv_flags)
    target_include_directories(${name}_fuzzer PRIVATE "${CMAKE_SOURCE_DIR}/tests/fuzz")
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name}_fuzzer ${name}_replay)
    file(APPEND "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "${name} ${inputs}\n")
  endif()
endfunction()

# zv_fuzz_targets(<dir> LINK <targets...>): zv_fuzz_target for every *_fuzz.cpp of dir.
function(zv_fuzz_targets dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*_fuzz.cpp")
  foreach(source ${sources})
    zv_fuzz_target("${source}" LINK ${ARG_LINK})
  endforeach()
endfunction()

if(ZV_FUZZ)
  # Every libFuzzer program, and the list scripts/fuzz.sh reads ("<Name> <inputs folder>").
  add_custom_target(fuzzers)
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "")
endif()
