#pragma once

// What every conformance test shares: the backend's driver and a fixture that builds a window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/backend_driver.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"

namespace tessaly::testing_toolkit {

// The driver of the backend this suite is linked with; made once, after the application object.
BackendDriver& Driver();

// A fresh window for each test; handlers append to `log`.
class ConformanceTest : public testing::Test {
 protected:
  void SetUp() override {
    form = CreateForm<TForm>("conformanceForm");
    form->SetClientSize(420, 240);
  }
  void TearDown() override {
    form.reset();
    Application().OnException = nullptr;
  }

  BackendDriver& driver = Driver();
  std::unique_ptr<TForm> form;
  std::vector<std::string> log;
};

}  // namespace tessaly::testing_toolkit
