# The whole compile of random netlists on the large look-up-table parts and
# of c3540, beside berkeley-abc's mapping of the same netlists.
qls_bench(bench_compile_abc SOURCES ${PROJECT_SOURCE_DIR}/bench/compile_abc_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/random_design.cpp DEPS)
if(QLS_BENCH)
  target_compile_definitions(bench_compile_abc PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}"
                             QLS_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}")
  add_dependencies(bench_compile_abc quellis device_data)
endif()
