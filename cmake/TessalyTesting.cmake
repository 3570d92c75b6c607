find_package(GTest REQUIRED)
include(GoogleTest)

# A cross-built test program runs under the emulator (Wine), which is ready only when the tests
# run: list its cases then, not at build time.
if(CMAKE_CROSSCOMPILING)
  set(TESSALY_TEST_DISCOVERY PRE_TEST)
else()
  set(TESSALY_TEST_DISCOVERY POST_BUILD)
endif()

# tessaly_unit_test(NAME SOURCES ... LIBS ... LABELS area): a GoogleTest executable whose cases CTest
# lists one by one, labelled "unit-<area>" (one label: `ctest -L unit` and `ctest -L <area>` both match).
function(tessaly_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main tessaly_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE ${TESSALY_TEST_DISCOVERY}
    PROPERTIES LABELS "unit-${ARG_LABELS}")
endfunction()

# tessaly_gui_test(NAME SOURCES ... LIBS ...): the same, run under Qt's offscreen platform.
function(tessaly_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock tessaly_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE ${TESSALY_TEST_DISCOVERY}
    PROPERTIES LABELS "gui-${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tessaly_toolkit_conformance(NAME TOOLKIT lib DRIVER sources... [LIBS ...] LABELS area-label
#                             [ENVIRONMENT ...]): the toolkit's conformance suite
# (tests/toolkit/conformance) built against one backend: TOOLKIT is that backend's toolkit
# library, DRIVER the sources of its BackendDriver (and any tests of the backend's own).
# LABELS is the whole label, e.g. "unit-toolkit" or "gui-toolkit".
function(tessaly_toolkit_conformance name)
  cmake_parse_arguments(ARG "" "TOOLKIT;LABELS" "DRIVER;LIBS;ENVIRONMENT" ${ARGN})
  file(GLOB suite CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/toolkit/conformance/*.cpp)
  add_executable(${name} ${suite} ${ARG_DRIVER})
  target_link_libraries(${name} PRIVATE ${ARG_TOOLKIT} ${ARG_LIBS} tessaly_transport tessaly_test_support
    GTest::gmock GTest::gtest tessaly_warnings)
  set(properties LABELS "${ARG_LABELS}")
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  set(discovery "")
  if(TESSALY_TEST_DISCOVERY)
    set(discovery DISCOVERY_MODE ${TESSALY_TEST_DISCOVERY})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 ${discovery} PROPERTIES ${properties})
endfunction()
