include(${CMAKE_CURRENT_LIST_DIR}/../host_headers.cmake)
tessaly_host_header_package(CLI11::CLI11 /usr/include/CLI)
