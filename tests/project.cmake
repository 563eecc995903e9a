# A project folder compiled with the quellis program, as a user runs it: the
# project's hierarchy is loaded from its .hif and written back at exit.
if(TARGET quellis)
  qls_test(project_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/project_test.cpp DEPS)
  add_dependencies(project_test quellis)
endif()
