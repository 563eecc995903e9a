# Count patterns of the waveform document beside inserting the same final
# waveforms directly through the channel-file library.
qls_bench(bench_wed_count SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_count_bench.cpp DEPS wedw)
# Copy and paste of 100 rows x 100,000 transitions and Repeat x 1,000 beside
# writing and reading the same clipboard block.
qls_bench(bench_wed_clip SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_clip_bench.cpp DEPS wedw)
