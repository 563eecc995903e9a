# The text design compiler's lexer, token stream, parser, analysis and
# writers on arbitrary bytes (seeds: the fixture designs of its tests, copied into
# ${CMAKE_BINARY_DIR}/seeds/fuzz_tdf when the target is built).
qls_fuzz(fuzz_tdf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tdf_fuzz.cpp DEPS tdf2cnf)
if(QLS_FUZZ)
  file(GLOB tdf_seeds ${PROJECT_SOURCE_DIR}/src/tdf2cnf/tests/fixtures/*.tdf
       ${PROJECT_SOURCE_DIR}/src/tdf2cnf/tests/fixtures/*.inc
       ${PROJECT_SOURCE_DIR}/src/tdf2cnf/tests/fixtures/sem/*.tdf
       ${PROJECT_SOURCE_DIR}/src/tdf2cnf/tests/fixtures/cnf/*.tdf)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/seeds/fuzz_tdf)
  add_custom_command(TARGET fuzz_tdf POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${tdf_seeds} ${CMAKE_BINARY_DIR}/seeds/fuzz_tdf/
    VERBATIM)
endif()
