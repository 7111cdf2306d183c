# Runs a fuzzer for a fixed number of inputs from fresh seeds, written by
# SEEDER or copied from the folder SEEDS. Variables: SEEDER or SEEDS, FUZZER,
# WORK, RUNS, MAX_LEN.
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
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -timeout=20 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK}/found ${WORK}/seeds
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (see ${WORK}): ${fuzzed}")
endif()
