// The program's start-up on a PC without a usable adapter, where the user answers the question
// with Cancel: the process ends there through the real exit, not a test stand-in. It prints what
// it saw; expect_exit.sh checks the exit status and the lines.

#include <QByteArray>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "platform/module_path.h"
#include "tests/support/gui_support.h"
#include "tests/support/table_adapter_source.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"

namespace {

class CancellingBoxes : public tessaly::testing_gui::RecordedMessageBoxes {
 public:
  tessaly::MessageBoxResult Show(const tessaly::MessageBoxRequest& request) override {
    tessaly::TForm* form = tessaly::Application().MainForm();
    const bool showing = form != nullptr && form->Showing();
    std::printf("question asked, window %s\n", showing ? "shown" : "hidden");
    std::fflush(stdout);
    return request.buttons == tessaly::MessageBoxButtons::kOkCancel
               ? tessaly::MessageBoxResult::kCancel
               : tessaly::MessageBoxResult::kOk;
  }
};

}  // namespace

// Under LeakSanitizer. The process ends by exit() inside the window's creation, as the program
// does, so the application object is never destroyed: Qt's font cache goes with the static
// objects while fontconfig's sets it held are never handed back. Nothing of ours is hidden.
// (libdbus: as for every GUI test, a buffer it keeps for the life of the process.)
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  std::atexit([] {
    std::puts("exit handlers ran");
    std::fflush(stdout);
  });

  tessaly::TApplication application(argc, argv);
  CancellingBoxes boxes;
  tessaly::testing_gui::TableAdapterSource no_adapters;
  tessaly::AppContext context;
  context.executable_path = tessaly::RunningModulePath();
  context.adapter_source = &no_adapters;  // end_process stays the real one

  // Should the window come up after all, say so and close it, so the probe ends either way.
  QTimer shown;
  QObject::connect(&shown, &QTimer::timeout, [] {
    std::puts("window shown");
    if (tessaly::TForm* form = tessaly::Application().MainForm()) form->Close();
  });
  shown.start(0);

  const int status = tessaly::RunMainWindow(application, context);
  std::printf("RunMainWindow returned %d\n", status);
  return status;
}
