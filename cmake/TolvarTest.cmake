# SPDX-License-Identifier: MIT
# tolvar_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One GoogleTest executable per area; every case becomes a CTest test that runs
# headless and knows where the programs under test live.
find_package(GTest REQUIRED)
include(GoogleTest)

function(tolvar_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TOLVAR_BIN_DIR="${TOLVAR_BIN_DIR}"
    TOLVAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLVAR_BIN_DIR=${TOLVAR_BIN_DIR}")
endfunction()
