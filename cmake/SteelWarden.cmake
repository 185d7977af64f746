# Project-wide helpers: warnings and sanitizers for our own targets, and test registration.

add_library(sw_options INTERFACE)
# -Wrestrict: g++ 12 reports false positives on string concatenation at -O3.
target_compile_options(sw_options INTERFACE -Wall -Wextra -Wpedantic -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(SW_SANITIZE)
  target_compile_options(sw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(sw_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build: clang, every library instrumented for libFuzzer's coverage and checked by the
# sanitizers; only the fuzz targets link the fuzzer's own main. Warnings stay warnings there, as
# the warning set is tuned for g++. clang 14 cannot emit debug information for coroutines with the
# function-type check on ("Cannot represent a difference across sections"), so that one check is off.
if(SW_FUZZ)
  target_compile_options(sw_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                                              -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-error)
  target_link_options(sw_options INTERFACE -fsanitize=address,undefined)
endif()

# sw_library(NAME SOURCES ... DEPS ...): one library target of ours with explicit sources.
function(sw_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC sw_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# sw_test(NAME LABEL label SOURCES ... DEPS ...): a GoogleTest executable whose cases CTest sees
# one by one, each carrying the module label.
function(sw_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE sw_options sw_test_support ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} PROPERTIES LABELS ${A_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# sw_test_on_gles(NAME LABEL label): the GL test executable NAME runs a second time on an OpenGL
# ES 3.0 context (the phone's API), its cases named "gles.Suite.Case".
function(sw_test_on_gles name)
  cmake_parse_arguments(A "" "LABEL" "" ${ARGN})
  gtest_discover_tests(${name} TEST_PREFIX "gles." PROPERTIES LABELS ${A_LABEL} ENVIRONMENT SW_TEST_GL=gles
                       DISCOVERY_TIMEOUT 60)
endfunction()
