# Fuzz targets of the timing-requirement checker: its insertion of the
# message log into report files that users edit, and its reading of
# requirement values.
qls_fuzz(fuzz_tpd_report SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tpd_report_fuzz.cpp DEPS tpd)
qls_fuzz(fuzz_tpd_value SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tpd_value_fuzz.cpp DEPS tpd)
