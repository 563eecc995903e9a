# The waveform design converter on waveform designs decoded from arbitrary
# bytes (channels, node types, secondary inputs, levels and separators;
# seeds: fuzz/corpus/fuzz_wfp_wdf).
qls_fuzz(fuzz_wfp_wdf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wfp_wdf_fuzz.cpp DEPS wfp)
