# The OrCAD library mapping file, orcad.lmf beside the program: text we
# write, read as it is by the OrCAD schematic import.
set(QLS_ORCAD_LMF ${QLS_BIN_DIR}/orcad.lmf)
add_custom_command(
  OUTPUT ${QLS_ORCAD_LMF}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/orcad/orcad.lmf ${QLS_ORCAD_LMF}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/orcad/orcad.lmf
  COMMENT "Copying the OrCAD library mapping file"
  VERBATIM)
add_custom_target(orcad_lmf ALL DEPENDS ${QLS_ORCAD_LMF})
install(FILES ${QLS_ORCAD_LMF} DESTINATION bin)
