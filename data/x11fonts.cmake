# The program's X font directory, ${QLS_BIN_DIR}/fonts: the fonts that
# x11fonts/fonts.list names, with fonts.dir and fonts.scale.  The window layer
# adds it to the X server's font path at start-up.
set(QLS_FONT_DIR ${QLS_BIN_DIR}/fonts)
add_custom_command(
  OUTPUT ${QLS_FONT_DIR}/fonts.dir ${QLS_FONT_DIR}/fonts.scale
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QLS_FONT_DIR}
  COMMAND ${CMAKE_COMMAND} -DLIST=${CMAKE_CURRENT_LIST_DIR}/x11fonts/fonts.list
          -DOUT=${QLS_FONT_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/x11fonts/make_fontdir.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/x11fonts/fonts.list
          ${CMAKE_CURRENT_LIST_DIR}/x11fonts/make_fontdir.cmake
  COMMENT "Writing the X font directory"
  VERBATIM)
add_custom_target(x11_fonts ALL DEPENDS ${QLS_FONT_DIR}/fonts.dir)
install(DIRECTORY ${QLS_FONT_DIR} DESTINATION bin)
