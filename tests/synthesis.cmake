# `quellis -c` as a debug run to equation calculation, its database file
# read back and checked with the synthesis tests' oracle.
if(TARGET quellis AND TARGET logsyn_testsupport)
  qls_test(synthesis_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/synthesis_test.cpp DEPS logsyn_testsupport)
  if(TARGET synthesis_test)
    add_dependencies(synthesis_test quellis device_data)
  endif()
endif()
# The operators taken from the installed library designs, synthesized.
if(TARGET quellis AND TARGET logsyn_testsupport)
  qls_test(lpm_synthesis_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lpm_synthesis_test.cpp DEPS logsyn_testsupport)
  if(TARGET lpm_synthesis_test)
    add_dependencies(lpm_synthesis_test quellis device_data)
  endif()
endif()
