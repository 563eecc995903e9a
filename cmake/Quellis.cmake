# Helpers that keep every module's CMakeLists.txt short.
#
#   qls_module(genlib SOURCES ge_alloc.cpp ... DEPS mw)
#       a static library named after the module; sources include headers as
#       "genlib/ge_alloc.h", "h/..." and "mw/...", relative to src/.
#   qls_test(genlib_tests SOURCES tests/ge_alloc_test.cpp ... DEPS genlib)
#       a GoogleTest program registered with CTest.
#   qls_bench(bench_alloc SOURCES ... DEPS genlib)
#       a Google Benchmark program (built with QLS_BENCH).
#   qls_fuzz(fuzz_ddf SOURCES ... DEPS genlib)
#       a libFuzzer target (built with QLS_FUZZ and clang); with QLS_TESTS its
#       kept inputs (fuzz/corpus/fuzz_ddf/) are replayed as a test.

function(qls_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(QLS_MODULE_PCH)
      target_precompile_headers(${name} REUSE_FROM qls_module_pch)
    endif()
    if(A_DEPS)
      target_link_libraries(${name} PUBLIC ${A_DEPS})
    endif()
  else()
    # A module folder with headers only (so far).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(A_DEPS)
      target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
  endif()
endfunction()

# qls_module_pch()
#   The standard headers most module files include, compiled once for every
#   module library (QLS_MODULE_PCH).  Only headers that nearly every module
#   reads are here: a file that needs another still includes it itself.
function(qls_module_pch)
  add_library(qls_module_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/qls_module_pch.cpp)
  target_precompile_headers(qls_module_pch PRIVATE
    <algorithm> <array> <cctype> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <map> <memory> <new> <set> <string> <string_view>
    <utility> <vector>)
endfunction()

# qls_test_framework()
#   The test framework's header compiled once for every test program.  Test
#   programs compile their own code without optimisation: it saves more than
#   half their build time, and the code under test keeps the build's flags.
function(qls_test_framework)
  add_library(qls_gtest_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/qls_gtest_pch.cpp)
  target_link_libraries(qls_gtest_pch PRIVATE GTest::gtest)
  target_compile_options(qls_gtest_pch PRIVATE -O0 ${QLS_TEST_CODE_FLAGS})
  target_precompile_headers(qls_gtest_pch PRIVATE <gtest/gtest.h>)
  # Every test program gets a settings directory of its own.
  add_library(qls_test_ini OBJECT ${PROJECT_SOURCE_DIR}/tests/support/qls_test_ini.cpp)
  target_compile_options(qls_test_ini PRIVATE -O0)
endfunction()

# The compile settings of a test program's own files.
function(qls_test_code_settings name)
  target_compile_options(${name} PRIVATE -O0 ${QLS_TEST_CODE_FLAGS})
  target_precompile_headers(${name} REUSE_FROM qls_gtest_pch)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# qls_test(name SOURCES ... DEPS ...)
#   SOURCES may name object files ($<TARGET_OBJECTS:...>, as a module
#   folder's shared test program takes its files').
function(qls_test name)
  if(NOT QLS_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qls_test_code_settings(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  # The tests on a virtual display (tests/x11/) spend most of their time
  # waiting for the display and the program they drive to settle: they take
  # one ctest slot and, with QLS_TEST_SLOTS, every other test takes two.
  set(props ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}")
  set(display OFF)
  foreach(s ${A_SOURCES})
    if(s MATCHES "/tests/x11/")
      set(display ON)
      break()
    endif()
  endforeach()
  if(display)
    target_link_libraries(${name} PRIVATE qls_x11_watch)
    list(APPEND props LABELS display ${QLS_DISPLAY_TEST_PROPERTIES})
  else()
    list(APPEND props ${QLS_BUSY_TEST_PROPERTIES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ${props})
endfunction()

# Run once the whole tree is read (QLS_TEST_PROGRAM_PER_MODULE): a test file
# that got a library or a source of its own after its folder made the shared
# program (often a stand-in linked only by that file's program) must keep a
# program of its own, as its stand-ins would replace the real code in the
# other files' tests.
function(qls_check_shared_test_files)
  get_property(objects GLOBAL PROPERTY QLS_SHARED_TEST_OBJECTS)
  set(own "")
  set(late "")
  foreach(o ${objects})
    foreach(p ${QLS_SHARED_TEST_LINKS})
      get_property(now TARGET ${o} PROPERTY ${p})
      get_property(then TARGET ${o} PROPERTY QLS_SHARED_${p})
      if(NOT "${now}" STREQUAL "${then}")
        set(extra ${now})
        list(REMOVE_ITEM extra ${then})
        list(FILTER extra EXCLUDE REGEX "^::@")
        list(JOIN extra ", " extra)
        get_target_property(file ${o} QLS_SHARED_SOURCES)
        file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR}/src ${file})
        string(APPEND own "  ${file}: ${extra}\n")
      endif()
    endforeach()
    # A batched file's compile settings are its batch's: one given more
    # after its folder was read would not get them.
    get_target_property(batched ${o} QLS_BATCHED)
    if(batched)
      foreach(p ${QLS_SHARED_TEST_SETTINGS})
        get_property(now TARGET ${o} PROPERTY ${p})
        get_property(then TARGET ${o} PROPERTY QLS_BATCHED_${p})
        if(NOT "${now}" STREQUAL "${then}")
          get_target_property(file ${o} QLS_SHARED_SOURCES)
          file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR}/src ${file})
          string(APPEND late "  ${file}: ${p}\n")
        endif()
      endforeach()
    endif()
  endforeach()
  if(late)
    message(FATAL_ERROR "Test files compiled in their folder's batches were given compile settings outside "
                        "their folder's CMakeLists.txt; set them there (the file is then compiled alone) or "
                        "list the file in cmake/test_files_compiled_alone.txt:\n${late}")
  endif()
  if(own)
    message(FATAL_ERROR "Test files given a library or source of their own cannot share their folder's "
                        "test program; list them in cmake/test_files_own_program.txt:\n${own}")
  endif()
endfunction()
if(QLS_TEST_PROGRAM_PER_MODULE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qls_check_shared_test_files)
endif()

# Run once the whole tree is read (QLS_SANITIZE): every library and program
# whose own sources all lie in a tests folder (tests/, src/<module>/tests/)
# is test code, compiled with QLS_TEST_CODE_FLAGS: the oracles, evaluators,
# decoders and readers the tests compare the product with, the fixtures and
# stand-ins, and the test programs that do not go through qls_test.  The
# product's libraries and programs, and the sanitizers' runtime every test
# program links, keep the sanitizers.
function(qls_test_code_flags_for_test_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    set(test_sources 0)
    set(other_sources 0)
    foreach(s ${srcs})
      if(s MATCHES "^\\$<")
        continue()  # another target's objects, compiled with that target's flags
      endif()
      if(NOT IS_ABSOLUTE ${s})
        set(s ${source_dir}/${s})
      endif()
      file(RELATIVE_PATH s ${PROJECT_SOURCE_DIR} ${s})
      if(s MATCHES "^(tests|src/.*/tests)/")
        math(EXPR test_sources "${test_sources} + 1")
      else()
        math(EXPR other_sources "${other_sources} + 1")
      endif()
    endforeach()
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(test_sources GREATER 0 AND other_sources EQUAL 0 AND NOT "${QLS_TEST_CODE_FLAGS}" IN_LIST options)
      target_compile_options(${t} PRIVATE ${QLS_TEST_CODE_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    qls_test_code_flags_for_test_targets(${d})
  endforeach()
endfunction()
function(qls_test_code_flags_everywhere)
  if(QLS_TEST_CODE_FLAGS)
    qls_test_code_flags_for_test_targets(${CMAKE_SOURCE_DIR})
  endif()
endfunction()
if(QLS_TESTS)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qls_test_code_flags_everywhere)
endif()

# qls_busy_tests(test...)
#   Tests added by name that keep a core busy: the same slots and resources
#   as the busy GoogleTest cases (QLS_TEST_SLOTS).
function(qls_busy_tests)
  if(QLS_BUSY_TEST_PROPERTIES)
    set_tests_properties(${ARGN} PROPERTIES ${QLS_BUSY_TEST_PROPERTIES})
  endif()
endfunction()

function(qls_bench name)
  if(NOT QLS_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

function(qls_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(QLS_TESTS)
    # The test build replays the inputs kept in fuzz/corpus/ through the
    # same code (fuzz/CMakeLists.txt).
    set_property(GLOBAL APPEND PROPERTY QLS_FUZZ_REPLAY_TARGETS ${name})
    set_property(GLOBAL PROPERTY QLS_FUZZ_REPLAY_SOURCES_${name} ${A_SOURCES})
    set_property(GLOBAL PROPERTY QLS_FUZZ_REPLAY_DEPS_${name} ${A_DEPS})
  endif()
  if(NOT QLS_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# What a shared test file's object library gets from qls_module_folder,
# compared once its folder is read: a library or source more is refused
# (qls_check_shared_test_files), compile settings more keep the file out of
# the folder's batches.
set(QLS_SHARED_TEST_LINKS LINK_LIBRARIES SOURCES)
set(QLS_SHARED_TEST_SETTINGS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES COMPILE_FEATURES)
set(QLS_SHARED_TEST_PROPERTIES ${QLS_SHARED_TEST_LINKS} ${QLS_SHARED_TEST_SETTINGS})

# qls_module_folder_program(name shared test_deps)
#   The shared test program of a module folder (QLS_TEST_PROGRAM_PER_MODULE),
#   made once the folder's CMakeLists.txt is read.  Its test files are
#   compiled in batches of about QLS_TEST_BATCH_SIZE, each batch one
#   translation unit that includes them in sorted order: a test file spends
#   half its compile on the headers and on instantiating the same containers
#   and assertions as its neighbours, which a batch does once.  This build
#   makes one program per folder anyway, so a batch loses nothing a test can
#   tell; the default build (a program per file) still compiles every file
#   alone and so catches a file that does not compile by itself.  Names two
#   files of one batch both define for themselves (static or unnamed-
#   namespace helpers, fixtures, macros) are a compile error in the batch,
#   or an overload scripts/test_program_check reports (it tells the files
#   apart by the empty function that ends each one): rename one of them.
#   A file the folder gives compile settings of its own (definitions,
#   include directories, options) is compiled alone, as is a file
#   cmake/test_files_compiled_alone.txt lists.
function(qls_module_folder_program name shared test_deps)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/test_files_compiled_alone.txt alone_listed REGEX "^[^#]")
  list(TRANSFORM alone_listed REPLACE "[ \t].*$" "")
  set(object_files)
  set(batched)
  set(batch_deps)
  foreach(o ${shared})
    get_target_property(file ${o} SOURCES)
    file(RELATIVE_PATH listed_name ${PROJECT_SOURCE_DIR}/src ${file})
    set(alone OFF)
    if(NOT QLS_TEST_BATCH_SIZE GREATER 1 OR listed_name IN_LIST alone_listed)
      set(alone ON)
    endif()
    foreach(p ${QLS_SHARED_TEST_SETTINGS})
      get_property(now TARGET ${o} PROPERTY ${p})
      get_property(then TARGET ${o} PROPERTY QLS_SHARED_${p})
      if(NOT "${now}" STREQUAL "${then}")
        set(alone ON)
      endif()
    endforeach()
    if(alone)
      list(APPEND object_files $<TARGET_OBJECTS:${o}>)
      continue()
    endif()
    list(APPEND batched ${file})
    get_target_property(deps ${o} MANUALLY_ADDED_DEPENDENCIES)
    if(deps)
      list(APPEND batch_deps ${deps})
    endif()
    # The file's own object library is built only where something else
    # takes its objects (a program of a few of the folder's files).
    set_target_properties(${o} PROPERTIES EXCLUDE_FROM_ALL ON QLS_BATCHED ON)
    foreach(p ${QLS_SHARED_TEST_SETTINGS})
      get_property(now TARGET ${o} PROPERTY ${p})
      set_property(TARGET ${o} PROPERTY QLS_BATCHED_${p} "${now}")
    endforeach()
  endforeach()
  list(LENGTH batched n)
  if(n GREATER 0)
    # Batches of even size (the files in sorted order), so that no small
    # last batch is left over.  A file added to the folder may move others
    # to a neighbouring batch: a name they share is then reported as above.
    math(EXPR count "(${n} + ${QLS_TEST_BATCH_SIZE} - 1) / ${QLS_TEST_BATCH_SIZE}")
    set(batch_sources)
    foreach(b RANGE 1 ${count})
      math(EXPR first "(${b} - 1) * ${n} / ${count}")
      math(EXPR last "${b} * ${n} / ${count} - 1")
      string(CONCAT content
        "// Generated by qls_module_folder_program (cmake/Quellis.cmake): batch ${b} of\n"
        "// ${count} of ${name}'s test files, compiled as one translation unit.  A name\n"
        "// defined twice here is defined by two of the files below: rename it in one.\n")
      foreach(i RANGE ${first} ${last})
        list(GET batched ${i} f)
        string(APPEND content "#include \"${f}\"\n"
                              "[[gnu::used]] static void qls_batch_file_end_${i}() {}\n")
      endforeach()
      set(batch_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_batch${b}.cpp)
      file(CONFIGURE OUTPUT ${batch_source} CONTENT "${content}" @ONLY)
      list(APPEND batch_sources ${batch_source})
    endforeach()
    add_library(${name}_tests_batches OBJECT ${batch_sources})
    qls_test_code_settings(${name}_tests_batches)
    target_link_libraries(${name}_tests_batches PRIVATE ${name} ${test_deps} qls_testutil GTest::gtest)
    if(batch_deps)
      list(REMOVE_DUPLICATES batch_deps)
      add_dependencies(${name}_tests_batches ${batch_deps})
    endif()
    list(APPEND object_files $<TARGET_OBJECTS:${name}_tests_batches>)
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/test_program_check ${stamp} ${object_files}
    DEPENDS ${object_files} ${PROJECT_SOURCE_DIR}/scripts/test_program_check
    COMMAND_EXPAND_LISTS
    COMMENT "Checking that ${name}'s test files can share a program")
  add_custom_target(${name}_tests_checked DEPENDS ${stamp})
  qls_test(${name}_tests SOURCES ${object_files} DEPS ${name} ${test_deps})
  add_dependencies(${name}_tests ${name}_tests_checked)
endfunction()

# qls_module_folder(name DEPS ...)
#   The usual shape of a module folder: every *.cpp directly in the folder is
#   the library, every tests/*_test.cpp is a test program of its own (so one
#   test file that does not build never hides the others' results), or, with
#   QLS_TEST_PROGRAM_PER_MODULE, all of them one program (a clean build's
#   single run: each test program links most of the code, and a link takes
#   about as long as compiling a test file).
function(qls_module_folder name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT srcs)
  qls_module(${name} SOURCES ${srcs} DEPS ${A_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  list(SORT tests)
  if(NOT QLS_TESTS OR NOT tests)
    return()
  endif()
  set(own ${tests})
  if(QLS_TEST_PROGRAM_PER_MODULE)
    # One program for the folder's test files, each file first made the
    # object library its program would have been named after (so that the
    # folder's CMakeLists.txt adds dependencies and definitions to it as to
    # a program of its own).  A file that defines functions or data for the
    # code under test (stand-ins for a module above), or is given a library
    # or source of its own, keeps a program of its own:
    # cmake/test_files_own_program.txt lists them, scripts/test_program_check
    # refuses a shared program whose files define anything but their tests,
    # and qls_check_shared_test_files a file given more.  The program is made
    # once the folder's CMakeLists.txt is read (qls_module_folder_program).
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/test_files_own_program.txt listed REGEX "^[^#]")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(own)
    set(shared)
    foreach(t ${tests})
      get_filename_component(tn ${t} NAME_WE)
      if("${folder}/tests/${tn}.cpp" IN_LIST listed)
        list(APPEND own ${t})
        continue()
      endif()
      add_library(${name}_${tn} OBJECT ${t})
      qls_test_code_settings(${name}_${tn})
      target_link_libraries(${name}_${tn} PRIVATE ${name} ${A_TEST_DEPS} qls_testutil GTest::gtest)
      # What the file's program would get besides (a library, another
      # source, its compile settings) is compared once the folder is read.
      foreach(p ${QLS_SHARED_TEST_PROPERTIES})
        get_property(v TARGET ${name}_${tn} PROPERTY ${p})
        set_property(TARGET ${name}_${tn} PROPERTY QLS_SHARED_${p} "${v}")
      endforeach()
      set_property(GLOBAL APPEND PROPERTY QLS_SHARED_TEST_OBJECTS ${name}_${tn})
      list(APPEND shared ${name}_${tn})
    endforeach()
    if(shared)
      cmake_language(EVAL CODE "
        cmake_language(DEFER CALL qls_module_folder_program ${name} \"${shared}\" \"${A_TEST_DEPS}\")")
    endif()
  endif()
  foreach(t ${own})
    get_filename_component(tn ${t} NAME_WE)
    qls_test(${name}_${tn} SOURCES ${t} DEPS ${name} ${A_TEST_DEPS})
  endforeach()
endfunction()
