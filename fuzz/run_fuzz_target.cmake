# One short, repeatable fuzz run (cmake -P): a fixed seed, a time limit, fresh from the seeds.
file(REMOVE_RECURSE ${RUN})
file(MAKE_DIRECTORY ${RUN} ${FINDINGS})
foreach(file ${BUILD_SEEDS})
  if(EXISTS ${file})
    file(COPY ${file} DESTINATION ${RUN})
  endif()
endforeach()
set(existing)
foreach(dir ${SEEDS})
  if(EXISTS ${dir})
    list(APPEND existing ${dir})
  endif()
endforeach()
execute_process(
  COMMAND ${FUZZER} -seed=1 -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix=${FINDINGS}/ ${RUN} ${existing}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${FINDINGS}")
endif()
