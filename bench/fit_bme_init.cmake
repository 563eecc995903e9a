# The row/column engine's initialisation and prechecks, and the
# timing-driven guide, on a design filling LM1536Q208, beside a seeded
# random placement of the same cells.
qls_bench(bench_fit_bme_init SOURCES ${PROJECT_SOURCE_DIR}/bench/fit_bme_init_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/fit_bme_bench_env.cpp ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp
          DEPS fitter balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_fit_bme_init PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_fit_bme_init device_data)
endif()
