# The waveform document read from arbitrary bytes (seeds: fuzz/corpus/
# fuzz_wed_doc, the channel files of the document model's flow tests and a
# file whose tag 257 claims 5000 rows).
qls_fuzz(fuzz_wed_doc SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wed_doc_fuzz.cpp DEPS wedw)
# Paste of arbitrary bytes as the editor's clipboard block (seeds: fuzz/
# corpus/fuzz_wed_clip, blocks that Copy made in the flow scripts, one with a
# group of 300 members and one with a text block over a node row).
qls_fuzz(fuzz_wed_clip SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wed_clip_fuzz.cpp DEPS wedw)
