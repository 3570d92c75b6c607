// The program's entry: the application object, then the main window and its event loop.

#include "app/startup.h"
#include "platform/dll_search.h"
#include "ui/toolkit/application.h"

int main(int argc, char** argv) {
  tessaly::RestrictDllSearchToSystem();
  tessaly::TApplication application(argc, argv);
  return tessaly::RunMainWindow(application, tessaly::AppContext::FromProcess());
}
