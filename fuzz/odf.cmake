# The ODF compiler on arbitrary bytes (seeds: the fixture designs of its
# tests, copied into ${CMAKE_BINARY_DIR}/seeds/fuzz_odf when the target is
# built).  It reads the grammar table built beside the program.
qls_fuzz(fuzz_odf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/odf_fuzz.cpp DEPS odftonet)
if(QLS_FUZZ)
  target_compile_definitions(fuzz_odf PRIVATE QLS_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_odf an_gram_ptf)
  file(GLOB odf_seeds ${PROJECT_SOURCE_DIR}/src/odftonet/tests/fixtures/*.odf)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/seeds/fuzz_odf)
  add_custom_command(TARGET fuzz_odf POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${odf_seeds} ${CMAKE_BINARY_DIR}/seeds/fuzz_odf/
    VERBATIM)
endif()
