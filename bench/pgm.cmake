# The programmer's data on a generated POF of the installed type-9 Ridge
# part RG9192Q144: loaded into its trees with the design checksum and
# written back, beside reading and writing as many bytes.
qls_bench(bench_pgm_tree SOURCES ${PROJECT_SOURCE_DIR}/bench/pgm_tree_bench.cpp DEPS pgmw)
if(TARGET bench_pgm_tree)
  target_compile_definitions(bench_pgm_tree PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_pgm_tree device_data)
endif()
