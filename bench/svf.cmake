# The SVF writer on the type-62 Basalt test part with a generated full
# design: program, blank check and both verifies, beside writing the same
# bytes at once.
qls_bench(bench_svf SOURCES ${PROJECT_SOURCE_DIR}/bench/svf_bench.cpp DEPS svf devgen_svf_rules)
if(TARGET bench_svf)
  target_compile_definitions(bench_svf PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_svf device_data)
endif()
