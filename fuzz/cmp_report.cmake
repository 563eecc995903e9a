# Smart recompilation's report update on arbitrary report files (seed:
# fuzz/corpus/fuzz_cmp_report).  Nothing may crash, and a failed update leaves
# the report as it was and no temporary copy behind.
qls_fuzz(fuzz_cmp_report SOURCES ${PROJECT_SOURCE_DIR}/fuzz/cmp_report_fuzz.cpp DEPS cmpw)
