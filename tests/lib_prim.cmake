# The primitive library written at build time (lib/prim) against the pin
# numbers the compiler reads.
if(TARGET giow AND TARGET gedw)
  qls_test(lib_prim_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lib_prim_test.cpp DEPS giow gedw)
  if(TARGET lib_prim_test)
    add_dependencies(lib_prim_test lib_prim)
  endif()
endif()
