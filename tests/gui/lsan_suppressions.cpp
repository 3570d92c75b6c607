// Under LeakSanitizer, memory that the system's font and display libraries keep for the life
// of the process is not ours to free; everything else is still reported.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
