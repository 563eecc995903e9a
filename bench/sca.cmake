# The channel-file library: a generated file of 1,000 channels of 10,000
# transitions read and written, beside a plain read and write of the same bytes.
qls_bench(bench_sca SOURCES ${PROJECT_SOURCE_DIR}/bench/sca_bench.cpp DEPS scaw)
