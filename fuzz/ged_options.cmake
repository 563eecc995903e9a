# The editors' option values (LINE_STYLE, GUIDELINE_SPACING, TEXT_SIZE) on
# any text.  Seeds: fuzz/corpus/fuzz_ged_options (values taken and values
# out of range), which the test build replays.
qls_fuzz(fuzz_ged_options SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ged_options_fuzz.cpp
         DEPS gedmain gedobj geddsp giow gedw hrw genlibapp tlmw clpw hlpw msgw genlib mw)
