# Every target of ours links tessaly_warnings. (-Wnull-dereference is left out: at -O2 it fires on
# Qt's and the standard library's inline code.)
add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(TESSALY_WERROR)
  target_compile_options(tessaly_warnings INTERFACE -Werror)
endif()
# gcc 12 reports overlapping copies inside std::string's own inline code in optimised builds
# (-Wrestrict, a known false positive of that release); it stays a warning there, not an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tessaly_warnings INTERFACE -Wno-error=restrict)
endif()
