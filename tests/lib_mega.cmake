# The library designs of data/lib/mega against the operators they stand for.
if(TARGET tdf2cnf_testsupport)
  qls_test(lib_mega_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lib_mega_test.cpp DEPS tdf2cnf_testsupport qls_cnf_eval)
endif()
