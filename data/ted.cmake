# The text editor's runtime data beside the program: the token file
# tedsdflt.tok, written by tedtok from ted/tedsdflt.txt with the compiler's
# OHDL keywords (it stops the build on a bad description), and the list of
# predefined VHDL functions and the language templates, installed as written.
set(QLS_TED_TOKEN_FILE ${QLS_BIN_DIR}/tedsdflt.tok)
add_custom_command(
  OUTPUT ${QLS_TED_TOKEN_FILE}
  COMMAND tedtok ${CMAKE_CURRENT_LIST_DIR}/ted/tedsdflt.txt ${QLS_TED_TOKEN_FILE}
  DEPENDS tedtok ${CMAKE_CURRENT_LIST_DIR}/ted/tedsdflt.txt
  COMMENT "Writing the text editor's token file"
  VERBATIM)
set(QLS_TED_TEXT_FILES vhdstdfn.tok ohdl.tpl vhdl.tpl)
set(QLS_TED_COPIES)
foreach(name ${QLS_TED_TEXT_FILES})
  add_custom_command(
    OUTPUT ${QLS_BIN_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/ted/${name} ${QLS_BIN_DIR}/${name}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ted/${name}
    VERBATIM)
  list(APPEND QLS_TED_COPIES ${QLS_BIN_DIR}/${name})
endforeach()
add_custom_target(ted_data ALL DEPENDS ${QLS_TED_TOKEN_FILE} ${QLS_TED_COPIES})
install(FILES ${QLS_TED_TOKEN_FILE} ${QLS_TED_COPIES} DESTINATION bin)
