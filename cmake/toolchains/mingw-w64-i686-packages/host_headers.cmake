# The header-only packages are the build machine's own (/usr/include), but the cross compiler must
# not search /usr/include: it holds the C library of Linux. A folder of links to just the
# package's header folders stands in for it.
function(tessaly_host_header_package target)
  set(folder ${CMAKE_BINARY_DIR}/host-headers/${target})
  string(REPLACE "::" "/" folder ${folder})
  foreach(header_folder IN LISTS ARGN)
    get_filename_component(name ${header_folder} NAME)
    if(NOT EXISTS ${folder}/${name})
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header_folder} ${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${folder})
  endif()
endfunction()
