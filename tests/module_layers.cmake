# The module folders and libraries form layers: tools/qls_layers.py finds no
# cycle and no include or link going up the README's layer list.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME module_layers_selftest
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/qls_layers.py --selftest)
add_test(NAME module_layers
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/qls_layers.py --check ${PROJECT_SOURCE_DIR})
qls_busy_tests(module_layers)
