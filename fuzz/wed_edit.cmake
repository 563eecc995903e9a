# Random commands and gestures on a headless editor window (seeds: fuzz/
# corpus/fuzz_wed_edit: drags with each tool, edits of a selection, Undo).
qls_fuzz(fuzz_wed_edit SOURCES ${PROJECT_SOURCE_DIR}/fuzz/wed_edit_fuzz.cpp DEPS wedw tlmw clpw)
