# GoogleTest built from the sources Debian ships (package googletest, pulled in by libgtest-dev)
# with the cross compiler, as static libraries linked into each test program.
if(NOT TARGET GTest::gtest)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest's own build names them GTest::gtest, GTest::gmock and so on.
endif()
set(GTest_FOUND TRUE)
