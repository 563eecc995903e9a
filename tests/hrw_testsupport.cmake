# Every test program gets the hierarchy's project fixtures with its test utilities.
target_link_libraries(qls_testutil PUBLIC hrw_testsupport)
