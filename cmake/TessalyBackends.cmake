# The one place a platform is chosen. Every layer that talks to the system keeps its portable code
# in its own folder and one backend folder per platform; the layer adds the folder named here,
# whose CMakeLists.txt adds its sources and system libraries to the layer's library. A new
# platform is new backend folders plus a branch below.
if(WIN32)
  set(TESSALY_SYSTEM_BACKEND windows)  # platform/, transport/, tools/camsim/
  set(TESSALY_HOSTINFO_BACKEND windows)
  set(TESSALY_TOOLKIT_BACKEND win32)   # ui/toolkit/
else()
  set(TESSALY_SYSTEM_BACKEND posix)
  set(TESSALY_HOSTINFO_BACKEND linux)
  set(TESSALY_TOOLKIT_BACKEND qt)
endif()
message(STATUS "Tessaly backends: system ${TESSALY_SYSTEM_BACKEND}, host query ${TESSALY_HOSTINFO_BACKEND}, window ${TESSALY_TOOLKIT_BACKEND}")
