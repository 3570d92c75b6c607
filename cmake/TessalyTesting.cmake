find_package(GTest REQUIRED)
include(GoogleTest)

# tessaly_unit_test(NAME SOURCES ... LIBS ... LABELS area): a GoogleTest executable whose cases CTest
# lists one by one, labelled "unit-<area>" (one label: `ctest -L unit` and `ctest -L <area>` both match).
function(tessaly_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main tessaly_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "unit-${ARG_LABELS}")
endfunction()

# tessaly_gui_test(NAME SOURCES ... LIBS ...): the same, run under Qt's offscreen platform.
function(tessaly_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock tessaly_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "gui-${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
