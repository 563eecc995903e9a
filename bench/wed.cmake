# Count patterns of the waveform document beside inserting the same final
# waveforms directly through the channel-file library.
qls_bench(bench_wed_count SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_count_bench.cpp DEPS wedw)
# Copy and paste of 100 rows x 100,000 transitions and Repeat x 1,000 beside
# writing and reading the same clipboard block.
qls_bench(bench_wed_clip SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_clip_bench.cpp DEPS wedw)
# An overwrite by drag and its Undo on 10^6 transitions, and Invert over 100
# rows x 10^5 transitions, beside the channel-file library's delete and
# insert of the same intervals.
qls_bench(bench_wed_edit SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_edit_bench.cpp DEPS wedw)
