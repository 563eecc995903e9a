# The assignment-file command-line editor, run as a user runs it.
if(TARGET confedit)
  qls_test(confedit_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/confedit_test.cpp DEPS)
  if(TARGET confedit_test)
    add_dependencies(confedit_test confedit)
  endif()
endif()
