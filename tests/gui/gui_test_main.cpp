// Every GUI test runs inside one application object, as the program does.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "ui/toolkit/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Off any display unless told otherwise, also when CTest lists the tests.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  tessaly::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
