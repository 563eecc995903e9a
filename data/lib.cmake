# The library designs beside the program, in lib/mega: the text designs of
# lib/mega and their include files, written by mdlinc with the text design
# compiler (it stops the build on a design that does not compile).
set(QLS_MEGA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/lib/mega/impl_eab.tdf
  ${CMAKE_CURRENT_LIST_DIR}/lib/mega/lpm_add_sub.tdf
  ${CMAKE_CURRENT_LIST_DIR}/lib/mega/lpm_compare.tdf)
set(QLS_MEGA_DIR ${QLS_BIN_DIR}/lib/mega)
set(QLS_MEGA_FILES)
foreach(source ${QLS_MEGA_SOURCES})
  get_filename_component(stem ${source} NAME_WE)
  list(APPEND QLS_MEGA_FILES ${QLS_MEGA_DIR}/${stem}.tdf ${QLS_MEGA_DIR}/${stem}.inc)
endforeach()
add_custom_command(
  OUTPUT ${QLS_MEGA_FILES}
  COMMAND mdlinc ${QLS_MEGA_DIR} ${QLS_MEGA_SOURCES}
  DEPENDS mdlinc ${QLS_MEGA_SOURCES}
  COMMENT "Installing the library designs with their include files"
  VERBATIM)
add_custom_target(lib_mega ALL DEPENDS ${QLS_MEGA_FILES})
install(FILES ${QLS_MEGA_FILES} DESTINATION bin/lib/mega)
