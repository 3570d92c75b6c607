# The two Windows downloads, made by CPack from the install tree: an installer
# (tessaly-VERSION-win32-setup.exe, from NSIS.template.in) and a ZIP to unpack anywhere
# (tessaly-VERSION-win32.zip, one folder). Both hold the three programs, README.txt written for
# Windows users and LICENSE.txt, with Windows line ends; nothing else is installed on Windows.
# Included from the top-level CMakeLists.txt, where CPack reads these settings.
set(_windows_text ${PROJECT_BINARY_DIR}/packaging/windows)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${_windows_text}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_windows_text}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${_windows_text}/README.txt ${_windows_text}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME "tessaly-${PROJECT_VERSION}-win32")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/tessaly.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/tessaly.ico)
# CPack takes NSIS.template.in from here in place of its own.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# Per generator: the installer's name, and the ZIP's one folder.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generator.cmake)
