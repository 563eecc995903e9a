# The programming-file converter on a generated 4-Mbit SOF of 723-bit frames:
# POF, Intel HEX and TTF written, beside srec_cat turning the same bytes
# into one Intel HEX file.
qls_bench(bench_l2p SOURCES ${PROJECT_SOURCE_DIR}/bench/l2p_bench.cpp DEPS l2p)
