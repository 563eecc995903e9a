# The fitter's report block, text design output and assignment output of
# the sample counter: synthesized by `quellis -c` (a debug run through
# primitive synthesis that writes the database file), placed as the
# product-term placer would place it, then written; the text design output
# compiled by the text design compiler and run against the counter's own
# text design.
if(TARGET quellis AND TARGET qls_fit_builder AND TARGET qls_cnf_eval)
  qls_test(fit_report_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fit_report_test.cpp
           DEPS qls_fit_builder qls_cnf_eval logsyn_testsupport)
  if(TARGET fit_report_test)
    add_dependencies(fit_report_test quellis device_data)
  endif()
endif()
