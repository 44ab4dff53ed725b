# The include rule of the module, run by the build over every product file (zvmisc/,
# without the tests, fuzz targets and benchmarks beside the code): a product file
# includes only
#   - the C++ standard library, as <name>;
#   - platform headers, as "<lib>/Header.h" for a library folder of platform/ (never a
#     stand-in's control surface under platform/<lib>/standin/, nor the stand-in plumbing
#     of platform/standin/);
#   - headers of the module, as "<folder>/Header.h", along the arrows
#     module -> features -> foundation: foundation/ includes foundation/ only, a feature
#     folder itself and foundation/, module/ any folder.
# Anything else (a host, test or third-party header) fails the build with the file, the
# line and the reason. One file is excepted: headedit/PixelRows.cpp, the picture engine's
# vector row loops, includes Highway ("hwy/...", header-only SIMD with run-time dispatch).
#
#   cmake -DZVMISC_DIR=<dir> -DPLATFORM_DIR=<dir> [-DSTAMP=<file>] -P CheckIncludes.cmake

cmake_minimum_required(VERSION 3.25)

set(STANDARD_HEADERS
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
    climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected filesystem
    format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
    latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
    ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
    stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version)

file(GLOB PLATFORM_LIBS LIST_DIRECTORIES true RELATIVE "${PLATFORM_DIR}" "${PLATFORM_DIR}/*")
set(PLATFORM_HEADER_LIBS "")
foreach(lib ${PLATFORM_LIBS})
  if(IS_DIRECTORY "${PLATFORM_DIR}/${lib}" AND NOT lib STREQUAL "standin")
    list(APPEND PLATFORM_HEADER_LIBS "${lib}")
  endif()
endforeach()

file(GLOB_RECURSE FILES RELATIVE "${ZVMISC_DIR}" "${ZVMISC_DIR}/*.h" "${ZVMISC_DIR}/*.cpp" "${ZVMISC_DIR}/*.c")
list(FILTER FILES EXCLUDE REGEX "_(test|bench|fuzz)\\.(cpp|c)$")
list(SORT FILES)

set(FAULTS "")
foreach(file ${FILES})
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS "${ZVMISC_DIR}/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(why "")
    if(file STREQUAL "headedit/PixelRows.cpp" AND quote STREQUAL "\"" AND name MATCHES "^hwy/")
      continue()
    endif()
    if(quote STREQUAL "<")
      if(NOT name IN_LIST STANDARD_HEADERS)
        set(why "<${name}> is not a header of the C++ standard library")
      endif()
    elseif(NOT name MATCHES "^([^/]+)/")
      set(why "\"${name}\" names no folder")
    else()
      set(top "${CMAKE_MATCH_1}")
      if(top IN_LIST PLATFORM_HEADER_LIBS)
        if(name MATCHES "/standin/")
          set(why "\"${name}\" is a stand-in's control surface, not the platform")
        endif()
      elseif(EXISTS "${ZVMISC_DIR}/${top}" AND IS_DIRECTORY "${ZVMISC_DIR}/${top}")
        if(NOT folder STREQUAL "module" AND NOT top STREQUAL folder AND
           (folder STREQUAL "foundation" OR NOT top STREQUAL "foundation"))
          set(why "\"${name}\": ${folder}/ may include only its own folder and the ones below it")
        endif()
      else()
        set(why "\"${name}\" is neither a platform header nor one of the module")
      endif()
    endif()
    if(why)
      list(APPEND FAULTS "zvmisc/${file}:${number}: ${why}")
    endif()
  endforeach()
endforeach()

if(FAULTS)
  foreach(fault IN LISTS FAULTS)
    message(NOTICE "${fault}")
  endforeach()
  message(FATAL_ERROR "The module includes only platform headers and the C++ standard library.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
