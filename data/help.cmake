# The help files beside the program, written by tools/hlpfile.py from the
# topics in help/ (it stops the build on a bad description).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(QLS_HELP_FILES)
foreach(pair "quellis_help.txt:quellis.hlp" "readme_help.txt:readme.hlp")
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 source)
  list(GET parts 1 output)
  add_custom_command(
    OUTPUT ${QLS_BIN_DIR}/${output}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/hlpfile.py ${CMAKE_CURRENT_LIST_DIR}/help/${source}
            ${QLS_BIN_DIR}/${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/hlpfile.py ${CMAKE_CURRENT_LIST_DIR}/help/${source}
    COMMENT "Writing the help file ${output}"
    VERBATIM)
  list(APPEND QLS_HELP_FILES ${QLS_BIN_DIR}/${output})
endforeach()
add_custom_target(help_files ALL DEPENDS ${QLS_HELP_FILES})
install(FILES ${QLS_HELP_FILES} DESTINATION bin)
