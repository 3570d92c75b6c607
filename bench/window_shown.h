#pragma once

// The moment a start-up program's window is on the screen. It does nothing: scripts/bench.sh
// has callgrind write out its count as it is entered (--dump-before), so the instruction count
// ends where the wall clock's figure does, before the program tears its window down.

extern "C" [[gnu::noinline]] inline void tessaly_bench_window_shown() {
  asm volatile("");  // keeps the call
}
