# The toolbar layout, unix.tlm beside the program, written by tlmgen from
# toolbar/layout.txt (tlmgen stops the build on an entry the toolbar could
# not read back, or on a button whose picture toolbar/pictures.txt lacks).
# The pictures themselves are compiled into the toolbar manager (src/tlmw).
set(QLS_TOOLBAR_LAYOUT ${QLS_BIN_DIR}/unix.tlm)
add_custom_command(
  OUTPUT ${QLS_TOOLBAR_LAYOUT}
  COMMAND tlmgen layout ${CMAKE_CURRENT_LIST_DIR}/toolbar/layout.txt ${CMAKE_CURRENT_LIST_DIR}/toolbar/pictures.txt
          ${QLS_TOOLBAR_LAYOUT}
  DEPENDS tlmgen ${CMAKE_CURRENT_LIST_DIR}/toolbar/layout.txt ${CMAKE_CURRENT_LIST_DIR}/toolbar/pictures.txt
  COMMENT "Writing the toolbar layout"
  VERBATIM)
add_custom_target(toolbar_layout ALL DEPENDS ${QLS_TOOLBAR_LAYOUT})
install(FILES ${QLS_TOOLBAR_LAYOUT} DESTINATION bin)
