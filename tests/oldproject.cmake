# Projects of an older release opened with the quellis program: converted
# once into the assignment file, with backups of the converted sources.
if(TARGET quellis)
  qls_test(oldproject_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/oldproject_test.cpp DEPS giow gedw)
  add_dependencies(oldproject_test quellis)
endif()
