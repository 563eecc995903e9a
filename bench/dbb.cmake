# The database builder on 100,000 primitives in 1,000 netlist files, beside
# plain reads of the same files.
qls_bench(bench_dbb SOURCES ${PROJECT_SOURCE_DIR}/bench/dbb_bench.cpp DEPS dbb cmpw database hrw genlib)
if(TARGET bench_dbb)
  target_compile_definitions(bench_dbb PRIVATE QLS_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_dbb device_data)
endif()
