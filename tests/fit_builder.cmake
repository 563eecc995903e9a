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

# The fake row/column router (tests/support/qls_fake_router.h): linked only by
# the test programs that route through it, so every other fitter test keeps
# the fitter's own stand-ins.
if(TARGET fitter AND QLS_TESTS)
  add_library(qls_fake_router OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_fake_router.cpp)
  target_include_directories(qls_fake_router PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qls_fake_router PUBLIC fitter)
  foreach(t fit_bme_mux_test fit_bme_route_test fit_bme_state_test fit_bme_place_test fit_bme_phase_test)
    if(TARGET fitter_${t})
      target_link_libraries(fitter_${t} PRIVATE qls_fake_router)
    endif()
  endforeach()
endif()
