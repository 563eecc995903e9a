# The programming-file converter on a generated 4-Mbit SOF of the installed
# Weave part WV4000Q100 (723-bit frames): POF for Spindle-a EPROMs, Intel HEX
# and TTF written, beside srec_cat turning the same bytes into one Intel HEX
# file.
qls_bench(bench_l2p SOURCES ${PROJECT_SOURCE_DIR}/bench/l2p_bench.cpp DEPS l2p)
if(TARGET bench_l2p)
  target_compile_definitions(bench_l2p PRIVATE QLS_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_l2p device_data)
endif()
