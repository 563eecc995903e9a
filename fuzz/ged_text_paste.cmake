# Any clipboard text pasted into a text being typed in the editors.  Seeds:
# fuzz/corpus/fuzz_ged_text_paste (plain, multi-line, control characters,
# longer than a text holds), which the test build replays.
qls_fuzz(fuzz_ged_text_paste SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ged_text_paste_fuzz.cpp
         DEPS gedmain gedobj geddsp giow gedw hrw genlibapp tlmw clpw hlpw msgw genlib mw)
