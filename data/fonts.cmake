# The Hierarchy Display's raster fonts, fontres.fon beside the program,
# written by fongen from fonts/fontres.txt (fongen stops the build on a bad
# glyph or font line).
set(QLS_FONTRES_FILE ${QLS_BIN_DIR}/fontres.fon)
add_custom_command(
  OUTPUT ${QLS_FONTRES_FILE}
  COMMAND fongen ${CMAKE_CURRENT_LIST_DIR}/fonts/fontres.txt ${QLS_FONTRES_FILE}
  DEPENDS fongen ${CMAKE_CURRENT_LIST_DIR}/fonts/fontres.txt
  COMMENT "Writing the raster font file"
  VERBATIM)
add_custom_target(raster_fonts ALL DEPENDS ${QLS_FONTRES_FILE})
install(FILES ${QLS_FONTRES_FILE} DESTINATION bin)
