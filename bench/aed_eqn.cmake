# Reading the equations of one chip from a generated 10 MB report beside
# reading the file into memory.
qls_bench(bench_aed_eqn SOURCES ${PROJECT_SOURCE_DIR}/bench/aed_eqn_bench.cpp DEPS aedw)
