# scripts/test_program_check, which keeps a module folder's test files from
# sharing a program when one defines more than its tests: three small
# objects, one that passes and two that a shared program must not take; and
# a file whose own helpers overload one name, alone and in one unit with a
# file that defines a helper of that name too.
add_library(program_check_objects OBJECT
  ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/tests_only.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/stand_in.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/other_shape.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/batch_first_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/batch_of_two.cpp)
# Unoptimised, so that the inline members stay in the objects as they do in
# the test files' objects, and with the line table that tells which file
# defines a helper (the test build's flags give it, a release build's not).
target_compile_options(program_check_objects PRIVATE -O0 -g1)
add_test(NAME test_program_check
         COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/scripts/test_program_check
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/program_check
                 "-DOBJECTS=$<TARGET_OBJECTS:program_check_objects>"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/program_check/run_check.cmake)
qls_busy_tests(test_program_check)
