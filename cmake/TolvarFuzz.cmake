# SPDX-License-Identifier: MIT
# tolvar_add_fuzzer(<name> SOURCES ... HEADERS ... (SEEDER target | SEEDS dir) [SECONDS n]
#                   [MAX_LEN n] [LIBS target...] [INCLUDES_OF target...] [FLAGS flag...])
# A libFuzzer target with AddressSanitizer, built by clang++ in a command of
# its own so the main build keeps its compiler and flags, and a test that runs
# it from fresh seeds for a fixed time (SECONDS, else TOLVAR_FUZZ_SECONDS), so
# the suite takes as long on any machine; the test's output ends with the
# fuzzer's executions per second. Nothing is added without clang++.
# LIBS (targets, or linker flags) are linked as the main build made them, so
# only SOURCES are instrumented;
# INCLUDES_OF adds the include folders of targets such as Qt's.
find_program(TOLVAR_CLANGXX NAMES clang++ clang++-14)
set(TOLVAR_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the test suite")

function(tolvar_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS;SEEDER;SEEDS;MAX_LEN" "SOURCES;HEADERS;LIBS;INCLUDES_OF;FLAGS" ${ARGN})
  if(NOT TOLVAR_CLANGXX)
    message(STATUS "clang++ not found: ${name} is not built")
    return()
  endif()
  # The fuzzers link the main build's libraries into clang's sanitizer
  # runtime; a sanitized main build would bring gcc's as well. They run in
  # the plain build.
  if(TOLVAR_SANITIZE)
    return()
  endif()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name}.fuzzer)
  set(includes "")
  foreach(target ${F_INCLUDES_OF})
    list(APPEND includes "-I$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  endforeach()
  set(libs "")
  set(lib_targets "")
  foreach(lib ${F_LIBS})
    if(TARGET ${lib})
      list(APPEND libs "$<TARGET_LINKER_FILE:${lib}>")
      list(APPEND lib_targets ${lib})
    else()
      list(APPEND libs ${lib})  # a linker flag such as -lname
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${TOLVAR_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=all ${F_FLAGS} -I${PROJECT_SOURCE_DIR} ${includes} ${F_SOURCES}
            ${libs} -o ${fuzzer}
    DEPENDS ${F_SOURCES} ${F_HEADERS} ${lib_targets}
    COMMENT "Building ${name} with clang++"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})
  if(F_SEEDER)
    add_dependencies(${name} ${F_SEEDER})
    set(seeding -DSEEDER=$<TARGET_FILE:${F_SEEDER}>)
  else()
    set(seeding -DSEEDS=${F_SEEDS})
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 1048576)
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS ${TOLVAR_FUZZ_SECONDS})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${seeding} -DFUZZER=${fuzzer}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}-work -DSECONDS=${F_SECONDS}
            -DMAX_LEN=${F_MAX_LEN}
            -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  # The fixed time, the seeds read first, and a slow input's own limit.
  math(EXPR limit "${F_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
endfunction()
