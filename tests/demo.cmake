# The demo script (`make demo`) as a user runs it, without a display: the
# counter is compiled through to its programming files.
if(TARGET quellis)
  add_test(NAME demo_script COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/demo)
  set_tests_properties(demo_script PROPERTIES
    ENVIRONMENT "QUELLIS_BIN=$<TARGET_FILE:quellis>;DISPLAY="
    PASS_REGULAR_EXPRESSION "Project compilation was successful: 0 errors[^\n]*\n\\(exit status 0\\)"
    FAIL_REGULAR_EXPRESSION "No such file;missing")
  qls_busy_tests(demo_script)
endif()
