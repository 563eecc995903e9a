# The programming hardware's test assets: the download cable emulated on a
# pseudo-terminal, and the programming unit model (a card driver with a
# device in its socket).
find_package(Threads REQUIRED)
add_library(cable_emulator STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/cable_emulator.cpp)
target_include_directories(cable_emulator PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(cable_emulator PUBLIC svf_oracle Threads::Threads)
add_library(pgm_unit_model STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/pgm_unit_model.cpp)
target_include_directories(pgm_unit_model PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(pgm_unit_model PUBLIC phmw pgmw)
