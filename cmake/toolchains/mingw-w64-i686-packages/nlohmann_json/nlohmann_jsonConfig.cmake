include(${CMAKE_CURRENT_LIST_DIR}/../host_headers.cmake)
tessaly_host_header_package(nlohmann_json::nlohmann_json /usr/include/nlohmann)
