# The waveform editor's horizontal line scrolls of a window of 60 rows with
# 10 buses of 8 members (10^5 changes a member) beside full repaints of the
# same window.
qls_bench(bench_wed_scroll SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_scroll_bench.cpp DEPS wedw)
