# yacctab turns a grammar into the constant parse tables of a parser loop of
# our own: bison builds the LALR(1) automaton and reports it as XML, and
# yacctab/yacctab.py writes that report as a C++ header.  No table is ever
# edited by hand.
find_program(QLS_BISON bison REQUIRED)
find_program(QLS_PYTHON python3 REQUIRED)

# qls_yacc_tables(<name> GRAMMAR <file.y> FOR <target>)
#   Writes ${CMAKE_CURRENT_BINARY_DIR}/grammar/<name>.h (namespace <name>),
#   puts its directory on <target>'s include path and builds it first.
function(qls_yacc_tables name)
  cmake_parse_arguments(A "" "GRAMMAR;FOR" "" ${ARGN})
  get_filename_component(grammar ${A_GRAMMAR} ABSOLUTE)
  get_filename_component(grammar_name ${A_GRAMMAR} NAME)
  set(hdir ${CMAKE_CURRENT_BINARY_DIR}/grammar)
  set(report ${hdir}/${name}.xml)
  set(header ${hdir}/${name}.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${hdir}
    COMMAND ${QLS_BISON} -Wall --xml=${report} -o ${hdir}/${name}_bison.c ${grammar}
    COMMAND ${QLS_PYTHON} ${PROJECT_SOURCE_DIR}/tools/yacctab/yacctab.py ${report}
            --name ${name} --out ${header} --source ${grammar_name}
    DEPENDS ${grammar} ${PROJECT_SOURCE_DIR}/tools/yacctab/yacctab.py
    COMMENT "Building parse tables ${name}.h from ${grammar_name}"
    VERBATIM)
  add_custom_target(${name}_tables DEPENDS ${header})
  add_dependencies(${A_FOR} ${name}_tables)
  target_include_directories(${A_FOR} PRIVATE ${hdir})
endfunction()
