# A waveform design drawn in an editor window from an empty file, saved,
# then compiled by `quellis -c` as a user compiles it.
if(TARGET quellis AND TARGET wedw)
  qls_test(wed_drawn_design_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wed_drawn_design_test.cpp DEPS wedw)
  if(TARGET wed_drawn_design_test)
    add_dependencies(wed_drawn_design_test quellis an_gram_ptf raster_fonts)
  endif()
endif()
