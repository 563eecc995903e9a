# The text windows' display: a full repaint and a page step at line 500,000
# of a 1,000,000-line file in a 1600 x 1200 window, beside the visible text
# drawn straight through the window layer.
qls_bench(bench_ted_view SOURCES ${PROJECT_SOURCE_DIR}/bench/ted_view_bench.cpp DEPS teddsp tedw clrw genlib mw)
