# The OHDL templates the text editor inserts, each put in a small design and
# compiled by the text design compiler.
qls_test(ted_templates_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ted_templates_test.cpp DEPS tdf2cnf_testsupport)
