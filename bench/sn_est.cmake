# The row-line delay estimate of every source column on the largest Loom
# part, by prefix sums beside the column-by-column sum it replaces.
qls_bench(bench_sn_est SOURCES ${PROJECT_SOURCE_DIR}/bench/sn_est_bench.cpp DEPS snest)
if(QLS_BENCH)
  target_compile_definitions(bench_sn_est PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_sn_est device_data)
endif()
