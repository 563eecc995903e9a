qls_bench(bench_binary SOURCES ${PROJECT_SOURCE_DIR}/bench/binary_bench.cpp DEPS genlib)
