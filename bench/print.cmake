# One printed page: drawing at printer resolution and writing it as a PDF page.
qls_bench(bench_print SOURCES ${PROJECT_SOURCE_DIR}/bench/print_bench.cpp DEPS mw)
