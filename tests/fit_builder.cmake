# The builder of a fitted (or unfitted) chip's state for the tests of the
# fitter's reports and design outputs (tests/support/qls_fit_builder.h), and
# a generated row/column part loaded with the router's model of it
# (tests/support/qls_rowcol_part.h).
# Production code never links it.
if(TARGET fitter)
  add_library(qls_fit_builder STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_fit_builder.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_rowcol_part.cpp)
  target_include_directories(qls_fit_builder PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qls_fit_builder PUBLIC fitter)
endif()
