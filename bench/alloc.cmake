# The guarded allocator against the C library's malloc/free.
qls_bench(bench_alloc SOURCES ${PROJECT_SOURCE_DIR}/bench/alloc_bench.cpp DEPS genlib)
