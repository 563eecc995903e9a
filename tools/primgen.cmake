# primgen: the primitive symbol library beside the program (lib/prim), one
# symbol file per primitive of schematic entry, written at build time from
# the compiler database's record-type table through the drawing database.
add_executable(primgen ${CMAKE_CURRENT_LIST_DIR}/primgen/primgen.cpp)
set_target_properties(primgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(primgen PRIVATE giow database)
set(QLS_PRIM_DIR ${QLS_BIN_DIR}/lib/prim)
add_custom_command(
  OUTPUT ${QLS_PRIM_DIR}/AND2.sym
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QLS_PRIM_DIR}
  COMMAND primgen ${QLS_PRIM_DIR}
  DEPENDS primgen
  COMMENT "Writing the primitive symbol library"
  VERBATIM)
add_custom_target(lib_prim ALL DEPENDS ${QLS_PRIM_DIR}/AND2.sym)
install(DIRECTORY ${QLS_PRIM_DIR} DESTINATION bin/lib FILES_MATCHING PATTERN "*.sym")
