# The 48-macrocell Barrow part's global cells, as `quellis -c` meets them.
if(TARGET quellis)
  qls_test(barrow_global_cells_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/barrow_global_cells_test.cpp DEPS)
  if(TARGET barrow_global_cells_test)
    add_dependencies(barrow_global_cells_test quellis device_data)
  endif()
endif()
