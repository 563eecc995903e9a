# The status bar's text lookup, which runs on every repaint, beside a plain
# scan of the same keys.
qls_bench(bench_tlm_status SOURCES ${PROJECT_SOURCE_DIR}/bench/tlm_status_bench.cpp DEPS tlmw qlsw)
