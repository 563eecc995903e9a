# Equation calculation of logic synthesis on generated designs of 1,000 and
# 10,000 primitives (the larger within 12x of the smaller), and the state
# machine processing of a 64-state machine, encoded beside one-hot.
qls_bench(bench_logsyn_calc SOURCES ${PROJECT_SOURCE_DIR}/bench/logsyn_calc_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp DEPS balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_logsyn_calc PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
endif()
