# The waveform document read from arbitrary bytes (seeds: fuzz/corpus/
# fuzz_wed_doc, the channel files of the document model's flow tests and a
# file whose tag 257 claims 5000 rows).
qls_fuzz(fuzz_wed_doc SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wed_doc_fuzz.cpp DEPS wedw)
