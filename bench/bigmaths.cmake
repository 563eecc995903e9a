qls_bench(bench_bigmaths SOURCES ${PROJECT_SOURCE_DIR}/bench/bigmaths_bench.cpp DEPS bigmaths)
