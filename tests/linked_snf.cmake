# The link flow: subdesigns compiled on their own, a top level linked from
# their netlists by `quellis -c`, compared with the flattened compile.
if(TARGET quellis AND TARGET qls_snf_eval)
  qls_test(linked_snf_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/linked_snf_test.cpp DEPS qls_snf_eval)
  if(TARGET linked_snf_test)
    add_dependencies(linked_snf_test quellis device_data)
  endif()
endif()
