# SPDX-License-Identifier: MIT
# tolvar_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds] [SLOW pattern...])
# One GoogleTest executable per area; every case becomes a CTest test that runs
# headless and knows where the programs under test live.
# SLOW names the cases that take long (GoogleTest filter patterns such as
# Suite.Case or Suite.*); they carry the label "slow", so `ctest -LE slow`
# leaves them out of a quick run while a full run keeps them.
find_package(GTest REQUIRED)
include(GoogleTest)

function(tolvar_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;SLOW" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TOLVAR_BIN_DIR="${TOLVAR_BIN_DIR}"
    TOLVAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One variable per property: a list value would be split into separate
  # properties on its way to CTest, and the second variable lost.
  set(environment ENVIRONMENT QT_QPA_PLATFORM=offscreen
                  ENVIRONMENT_MODIFICATION TOLVAR_BIN_DIR=set:${TOLVAR_BIN_DIR})
  if(NOT T_SLOW)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${T_TIMEOUT} ${environment})
    return()
  endif()
  list(JOIN T_SLOW ":" slow)
  gtest_discover_tests(${name}
    TEST_FILTER "-${slow}"
    TEST_LIST ${name}_QUICK_TESTS
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${environment})
  gtest_discover_tests(${name}
    TEST_FILTER "${slow}"
    TEST_LIST ${name}_SLOW_TESTS
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${environment} LABELS slow)
endfunction()
