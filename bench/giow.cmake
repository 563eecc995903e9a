# The drawing database: a generated schematic read and written, beside a
# plain copy of the same file and a walk of its records (the format's floor).
qls_bench(bench_giow SOURCES ${PROJECT_SOURCE_DIR}/bench/giow_bench.cpp DEPS giow gedw)
