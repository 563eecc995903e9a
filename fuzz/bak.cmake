# The old-project conversion's readers: the pin-file parser (old fit files
# and the .fin the text design compiler writes) and the old project
# settings file.  Both find the grammar table and the part table in the
# program directory of this build.
foreach(t bak_pins bak_ini)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS bak hrw_testsupport)
  if(TARGET fuzz_${t})
    target_compile_definitions(fuzz_${t} PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
    add_dependencies(fuzz_${t} device_data)
  endif()
endforeach()
