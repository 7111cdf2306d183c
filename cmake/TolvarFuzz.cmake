# tolvar_add_fuzzer(<name> SOURCES ... HEADERS ... RUNS n (SEEDER target | SEEDS dir) [MAX_LEN n])
# A libFuzzer target with AddressSanitizer, built by clang++ in a command of
# its own so the main build keeps its compiler and flags, and a test that runs
# it for RUNS inputs from fresh seeds. Nothing is added without clang++.
find_program(TOLVAR_CLANGXX NAMES clang++ clang++-14)

function(tolvar_add_fuzzer name)
  cmake_parse_arguments(F "" "RUNS;SEEDER;SEEDS;MAX_LEN" "SOURCES;HEADERS" ${ARGN})
  if(NOT TOLVAR_CLANGXX)
    message(STATUS "clang++ not found: ${name} is not built")
    return()
  endif()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name}.fuzzer)
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${TOLVAR_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=all -I${PROJECT_SOURCE_DIR} ${F_SOURCES} -o ${fuzzer}
    DEPENDS ${F_SOURCES} ${F_HEADERS}
    COMMENT "Building ${name} with clang++"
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
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${seeding} -DFUZZER=${fuzzer}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}-work -DRUNS=${F_RUNS} -DMAX_LEN=${F_MAX_LEN}
            -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
