# Every target of ours links tessaly_warnings; third-party headers come in as SYSTEM.
add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(TESSALY_WERROR)
  target_compile_options(tessaly_warnings INTERFACE -Werror)
endif()
