# SPDX-License-Identifier: MIT
# Runs a fuzzer for a fixed time from fresh seeds, written by SEEDER or
# copied from the folder SEEDS, and reports its executions per second.
# Variables: SEEDER or SEEDS, FUZZER, WORK, SECONDS, MAX_LEN.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/found)
if(SEEDS)
  file(GLOB seed_files ${SEEDS}/*)
  file(COPY ${seed_files} DESTINATION ${WORK}/seeds)
else()
  execute_process(COMMAND ${SEEDER} ${WORK}/seeds RESULT_VARIABLE seeded)
  if(NOT seeded EQUAL 0)
    message(FATAL_ERROR "writing the seeds failed: ${seeded}")
  endif()
endif()
# New inputs go to found/, so the seeds stay as written.
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -seed=1 -max_len=${MAX_LEN} -timeout=20
          -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/found ${WORK}/seeds
  RESULT_VARIABLE fuzzed
  ERROR_VARIABLE log)
message("${log}")
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (see ${WORK}): ${fuzzed}")
endif()
string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" units "${log}")
set(units ${CMAKE_MATCH_1})
string(REGEX MATCH "stat::average_exec_per_sec: *([0-9]+)" rate "${log}")
set(rate ${CMAKE_MATCH_1})
message("${units} inputs in ${SECONDS} s: ${rate} executions per second")
