// Every conformance test runs inside one application object, as the program does.

#include <gtest/gtest.h>

#include "tests/toolkit/conformance/conformance.h"

namespace tessaly::testing_toolkit {

// Ends before the application object does.
std::unique_ptr<BackendDriver> g_driver;

BackendDriver& Driver() {
  if (!g_driver) g_driver = MakeBackendDriver();
  return *g_driver;
}

}  // namespace tessaly::testing_toolkit

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tessaly::testing_toolkit::PrepareBackend();
  tessaly::TApplication application(argc, argv);
  const int status = RUN_ALL_TESTS();
  tessaly::testing_toolkit::g_driver.reset();
  return status;
}
