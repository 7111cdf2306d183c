# Runs the directory reader fuzzer for a fixed number of inputs from fresh
# seeds. Variables: SEEDER, FUZZER, WORK, RUNS.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/found)
execute_process(COMMAND ${SEEDER} ${WORK}/seeds RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "writing the seeds failed: ${seeded}")
endif()
# New inputs go to found/, so the seeds stay as written.
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=1048576 -timeout=20 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK}/found ${WORK}/seeds
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (see ${WORK}): ${fuzzed}")
endif()
