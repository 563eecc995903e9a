qls_fuzz(fuzz_hlp_word SOURCES ${PROJECT_SOURCE_DIR}/fuzz/hlp_word_fuzz.cpp DEPS hlpw)
qls_fuzz(fuzz_ffd_user_lib SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ffd_user_lib_fuzz.cpp DEPS ffdw)
