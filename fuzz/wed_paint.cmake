# A waveform file of arbitrary bytes painted by the editor's display at any
# scale, start, top row, cursor and size (seeds: fuzz/corpus/fuzz_wed_paint,
# the document model's flow files and described files with groups, state
# machines, texts and markers behind view headers).
qls_fuzz(fuzz_wed_paint SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wed_paint_fuzz.cpp DEPS wedw)
