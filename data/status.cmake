# The status bar's texts, quellis.sta beside the program, written by stagen
# from status/quellis_status.txt (stagen stops the build on a bad entry).
set(QLS_STATUS_FILE ${QLS_BIN_DIR}/quellis.sta)
add_custom_command(
  OUTPUT ${QLS_STATUS_FILE}
  COMMAND stagen ${CMAKE_CURRENT_LIST_DIR}/status/quellis_status.txt ${QLS_STATUS_FILE}
  DEPENDS stagen ${CMAKE_CURRENT_LIST_DIR}/status/quellis_status.txt
  COMMENT "Writing the status-text file"
  VERBATIM)
add_custom_target(status_texts ALL DEPENDS ${QLS_STATUS_FILE})
install(FILES ${QLS_STATUS_FILE} DESTINATION bin)
