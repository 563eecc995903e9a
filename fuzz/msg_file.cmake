qls_fuzz(fuzz_msg_file SOURCES ${PROJECT_SOURCE_DIR}/fuzz/msg_file_fuzz.cpp DEPS msgw genlib)
