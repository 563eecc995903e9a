# ptfgen compiles grammar texts into the parse-table files (.ptf) that the
# table-driven parser loads, so that no table is ever edited by hand.
add_executable(ptfgen
  ${CMAKE_CURRENT_LIST_DIR}/ptfgen/ptfgen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ptfgen/grammar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ptfgen/table.cpp)
target_include_directories(ptfgen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ptfgen)

# qls_grammar_table(<name> GRAMMAR <file> [FOR <target>...] [OUTPUT_DIR <dir>])
#   Compiles <file> into <dir>/<name>.ptf (default ${QLS_BIN_DIR}, beside the
#   program) and ${CMAKE_CURRENT_BINARY_DIR}/grammar/<name>_nodes.h, the node
#   numbers in namespace <name>_grammar.  Each FOR target gets the header's
#   directory on its include path and is built after the table.
#   Sets <name>_PTF to the table's path in the caller's scope.
function(qls_grammar_table name)
  cmake_parse_arguments(A "" "GRAMMAR;OUTPUT_DIR" "FOR" ${ARGN})
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${QLS_BIN_DIR})
  endif()
  get_filename_component(grammar ${A_GRAMMAR} ABSOLUTE)
  set(ptf ${A_OUTPUT_DIR}/${name}.ptf)
  set(hdir ${CMAKE_CURRENT_BINARY_DIR}/grammar)
  set(header ${hdir}/${name}_nodes.h)
  add_custom_command(
    OUTPUT ${ptf} ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${A_OUTPUT_DIR} ${hdir}
    COMMAND ptfgen ${grammar} --name ${name} --ptf ${ptf} --header ${header}
    DEPENDS ptfgen ${grammar}
    COMMENT "Compiling grammar table ${name}.ptf"
    VERBATIM)
  add_custom_target(${name}_ptf DEPENDS ${ptf} ${header})
  foreach(t ${A_FOR})
    if(TARGET ${t})
      add_dependencies(${t} ${name}_ptf)
      target_include_directories(${t} PRIVATE ${hdir})
    endif()
  endforeach()
  set(${name}_PTF ${ptf} PARENT_SCOPE)
endfunction()
