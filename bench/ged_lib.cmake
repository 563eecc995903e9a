# The Enter Symbol dialog's library list of 5,000 symbol files and 1,000
# old-format drawings in a QUELLIS_LIB directory, beside reading those files'
# 8-byte headers.
qls_bench(bench_ged_lib SOURCES ${PROJECT_SOURCE_DIR}/bench/ged_lib_bench.cpp DEPS gedmain genlib mw)
