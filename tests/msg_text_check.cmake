# Every message id the code raises has a text in its module's string table,
# and every text's printf conversions suit the arguments passed with it.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME msg_text_check
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/msg_text_check.py ${PROJECT_SOURCE_DIR}/src)
qls_busy_tests(msg_text_check)
add_test(NAME msg_text_check_selftest
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/msg_text_check.py --selftest)
