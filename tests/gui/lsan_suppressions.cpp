// Under LeakSanitizer: on a real X server Qt talks to the session bus, and libdbus keeps a buffer
// for the life of the process that it never frees. Nothing of ours is hidden by this.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
