# `quellis -c` on projects whose top design is a schematic and an ODF
# design: the extractors write the netlists that the database builder reads.
if(TARGET quellis AND TARGET g2cw_testsupport)
  qls_test(extract_compile_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/extract_compile_test.cpp DEPS g2cw_testsupport orcgen_lib)
  if(TARGET extract_compile_test)
    add_dependencies(extract_compile_test quellis an_gram_ptf orcad_lmf)
  endif()
endif()
