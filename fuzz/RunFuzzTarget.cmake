# Runs one fuzz target for a fixed number of executions from its committed seeds, for CTest:
#   cmake -DTARGET=<binary> -DSEEDS=<dir> -DFOUND=<dir> -DDICT=<file> -DRUNS=<n> -DMAX_LEN=<n>
#         -P RunFuzzTarget.cmake
# New inputs go to FOUND, emptied first so that every run starts from the seeds alone.
file(REMOVE_RECURSE ${FOUND})
file(MAKE_DIRECTORY ${FOUND})
execute_process(
  COMMAND ${TARGET} ${FOUND} ${SEEDS} -dict=${DICT} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN}
          -timeout=10 -rss_limit_mb=2048 -max_total_time=120 -print_final_stats=1
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${result}); the input that failed is in the working directory")
endif()
