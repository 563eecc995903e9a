# Runs scripts/test_program_check on the objects of the sources beside this file
# (CHECK, WORK, OBJECTS: the script, a scratch folder, the objects in the
# order of tests/test_program_check.cmake).
list(GET OBJECTS 0 tests_only)
list(GET OBJECTS 1 stand_in)
list(GET OBJECTS 2 other_shape)
list(GET OBJECTS 3 first_file)
list(GET OBJECTS 4 batch_of_two)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# run(<name> <expected exit code> <objects...>): the check's exit code, its
# messages in <name>_out and whether it wrote its stamp in <name>_stamp.
macro(run name expected)
  execute_process(COMMAND ${CHECK} ${WORK}/${name}.stamp ${ARGN}
                  RESULT_VARIABLE code ERROR_VARIABLE ${name}_out OUTPUT_VARIABLE ignored)
  if(NOT code EQUAL ${expected})
    message(FATAL_ERROR "${name}: exit ${code}, expected ${expected}:\n${${name}_out}")
  endif()
  if(EXISTS ${WORK}/${name}.stamp)
    set(${name}_stamp ON)
  else()
    set(${name}_stamp OFF)
  endif()
endmacro()

macro(expect_in name text)
  string(FIND "${${name}_out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: '${text}' not reported:\n${${name}_out}")
  endif()
endmacro()

# A test file alone and in a list: it passes, the stamp names every object.
run(alone 0 ${tests_only})
run(again 0 ${tests_only} ${tests_only})
if(NOT alone_stamp OR NOT again_stamp)
  message(FATAL_ERROR "a passing check wrote no stamp")
endif()
file(READ ${WORK}/alone.stamp stamp)
if(NOT stamp STREQUAL "${tests_only}\n")
  message(FATAL_ERROR "the stamp lists '${stamp}'")
endif()

# A stand-in is named with its file, whichever place the file has in the
# list; the differing inline member with both files and their sizes.
foreach(order first last)
  if(order STREQUAL "first")
    run(${order} 1 ${stand_in} ${tests_only} ${other_shape})
  else()
    run(${order} 1 ${tests_only} ${other_shape} ${stand_in})
  endif()
  if(${order}_stamp)
    message(FATAL_ERROR "${order}: a failing check wrote its stamp")
  endif()
  expect_in(${order} "${stand_in}: defines stand_in_for_the_module(int)")
  expect_in(${order} "Shape::area() differs between files")
  expect_in(${order} "${other_shape}")
  string(FIND "${${order}_out}" "${tests_only}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${order}: the test file is reported:\n${${order}_out}")
  endif()
endforeach()

# Helpers of one name: a file's own overloads pass; two files compiled as
# one unit that both define the name are named with both files.
run(own_overloads 0 ${tests_only} ${first_file})
run(one_unit 1 ${first_file} ${batch_of_two})
expect_in(one_unit "${batch_of_two}: twice is defined by ")
expect_in(one_unit "program_check/batch_first_file.cpp and ")
expect_in(one_unit "program_check/batch_second_file.cpp, compiled as one unit")
string(FIND "${one_unit_out}" "${first_file}:" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "one_unit: the file alone is reported:\n${one_unit_out}")
endif()
