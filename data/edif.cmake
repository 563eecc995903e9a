# The EDIF dialogs' vendor presets, edfsetup.def beside the program,
# written by vdrgen from edif/vendors.txt (vdrgen stops the build on a bad
# key or value).
set(QLS_EDFSETUP_FILE ${QLS_BIN_DIR}/edfsetup.def)
add_custom_command(
  OUTPUT ${QLS_EDFSETUP_FILE}
  COMMAND vdrgen ${CMAKE_CURRENT_LIST_DIR}/edif/vendors.txt ${QLS_EDFSETUP_FILE}
  DEPENDS vdrgen ${CMAKE_CURRENT_LIST_DIR}/edif/vendors.txt
  COMMENT "Writing the EDIF vendor presets"
  VERBATIM)
add_custom_target(edif_vendor_presets ALL DEPENDS ${QLS_EDFSETUP_FILE})
install(FILES ${QLS_EDFSETUP_FILE} DESTINATION bin)
