# The waveform editor's display: a whole repaint of 100 rows of 10^6
# transitions and 20 buses beside rows of one change per pixel column, and a
# writer followed by two windows beside the writer alone.
qls_bench(bench_wed_paint SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_paint_bench.cpp DEPS wedw)
