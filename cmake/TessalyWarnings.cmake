# Every target of ours links tessaly_warnings. (-Wnull-dereference is left out: at -O2 it fires on
# Qt's and the standard library's inline code.)
add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(TESSALY_WERROR)
  target_compile_options(tessaly_warnings INTERFACE -Werror)
endif()
# gcc 12's middle-end warnings misfire on the standard library's own inline code in optimised
# builds (overlapping copies in std::string, writes "past the end" of std::vector storage it
# just sized): known false positives of that release. They stay warnings there, not errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tessaly_warnings INTERFACE
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread
    -Wno-error=array-bounds)
endif()
