# Compiler control's heartbeat, which every stage calls from its innermost
# loops, against reading the tick counter alone.
qls_bench(bench_cmp_progress SOURCES ${PROJECT_SOURCE_DIR}/bench/cmp_progress_bench.cpp DEPS cmpw)
