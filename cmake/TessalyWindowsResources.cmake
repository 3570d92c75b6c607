# tessaly_version_resource(TARGET DESCRIPTION): on Windows, links version information into the
# program TARGET: file and product version from the project's version, product name, and
# DESCRIPTION as the file description (what Explorer's details and Task Manager show). Does
# nothing elsewhere.
function(tessaly_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(TESSALY_RESOURCE_NAME ${target})
  set(TESSALY_RESOURCE_DESCRIPTION ${description})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.o)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${source} @ONLY)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff -i ${source} -o ${object}
    DEPENDS ${source}
    COMMENT "Compiling the version information of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${object})
endfunction()
