# The quellis program's command-line mode, run as a user runs it.
if(TARGET quellis)
  qls_test(batch_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/batch_test.cpp DEPS)
  add_dependencies(batch_test quellis device_data)
endif()
