# Count patterns of the waveform document beside inserting the same final
# waveforms directly through the channel-file library.
qls_bench(bench_wed_count SOURCES ${PROJECT_SOURCE_DIR}/bench/wed_count_bench.cpp DEPS wedw)
