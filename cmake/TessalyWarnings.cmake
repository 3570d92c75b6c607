# Every target of ours links tessaly_warnings. (-Wnull-dereference is left out: at -O2 it fires on
# Qt's and the standard library's inline code.)
add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(TESSALY_WERROR)
  target_compile_options(tessaly_warnings INTERFACE -Werror)
endif()
