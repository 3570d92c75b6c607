# 32-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-i686-posix: the posix thread model
# gives std::thread and std::mutex). The runtime is linked in statically, so the programs need no
# DLL beyond those of Windows itself. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TESSALY_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSALY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSALY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSALY_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSALY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Packages for the target that Debian ships only for the build machine: header-only ones used
# from /usr/include without the rest of it, and GoogleTest built from its sources.
foreach(package GTest nlohmann_json CLI11)
  set(${package}_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686-packages/${package} CACHE PATH "")
endforeach()

# Programs built here run under Wine, in a Wine prefix of the build's own (see wine-run.sh).
find_program(TESSALY_WINE NAMES wine wine-stable)
if(TESSALY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
