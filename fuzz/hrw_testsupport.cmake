# Fuzz targets that build projects use the hierarchy's project fixtures.
if(TARGET fuzz_acf)
  target_link_libraries(fuzz_acf PRIVATE hrw_testsupport)
endif()
