# The one place a platform is chosen. Every layer that talks to the system keeps its portable code
# in its own folder and one backend folder per platform; the layer adds the folder named here,
# whose CMakeLists.txt adds its sources and system libraries to the layer's library. A new
# platform is new backend folders plus a branch below.
# The system calls every POSIX system shares (sockets, processes) sit in posix/; what only Linux
# has (/proc, /sys, netlink files) sits in linux/.
if(WIN32)
  set(TESSALY_SYSTEM_BACKEND windows)  # transport/, tools/camsim/
  set(TESSALY_OS_BACKEND windows)      # platform/, hostinfo/, tools/cli/
  set(TESSALY_TOOLKIT_BACKEND win32)   # ui/toolkit/
else()
  set(TESSALY_SYSTEM_BACKEND posix)
  set(TESSALY_OS_BACKEND linux)
  set(TESSALY_TOOLKIT_BACKEND qt)
endif()
message(STATUS "Tessaly backends: system ${TESSALY_SYSTEM_BACKEND}, OS ${TESSALY_OS_BACKEND}, window ${TESSALY_TOOLKIT_BACKEND}")
