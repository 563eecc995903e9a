qls_bench(bench_cfg SOURCES ${PROJECT_SOURCE_DIR}/bench/cfg_bench.cpp DEPS genlib)
