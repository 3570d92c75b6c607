// Stands in for a system tool in tests: writes each argument on a line of its own, then obeys
// the last argument when it is a command: "sleep=MS" waits that long, "status=N" ends with N.
// With TOOL_DOUBLE_MARK set, it first creates that file, so a test can tell that it ran.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (const char* mark = std::getenv("TOOL_DOUBLE_MARK")) {
    if (std::FILE* file = std::fopen(mark, "w")) std::fclose(file);
  }
  for (int i = 1; i < argc; ++i) std::printf("%s\n", argv[i]);
  std::fflush(stdout);
  if (argc < 2) return 0;
  const std::string last = argv[argc - 1];
  if (last.rfind("sleep=", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(last.c_str() + 6)));
  }
  if (last.rfind("status=", 0) == 0) return std::atoi(last.c_str() + 7);
  return 0;
}
