# The fit viewer's full repaint of a generated 12 x 52 chip at scales 1 and 8,
# beside one BitBlt of a view-sized bitmap.
qls_bench(bench_fed SOURCES ${PROJECT_SOURCE_DIR}/bench/fed_bench.cpp DEPS fed)
