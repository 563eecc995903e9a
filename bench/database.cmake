# Netlist files of the compiler database: write, read and scan by type,
# beside a plain copy of the same file.
qls_bench(bench_database SOURCES ${PROJECT_SOURCE_DIR}/bench/database_bench.cpp DEPS database)
