# The SNF library writing and loading a generated chip's netlist beside a
# plain copy of the same file.
qls_bench(bench_snf SOURCES ${PROJECT_SOURCE_DIR}/bench/snf_bench.cpp DEPS snfaccss)
