# CPack post-build step: the .deb's members get mode 0644 whatever the umask.
foreach(f IN LISTS CPACK_PACKAGE_FILES)
  if(f MATCHES "\\.deb$")
    execute_process(COMMAND perl ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.pl ${f}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not set the modes of the members of ${f}")
    endif()
  endif()
endforeach()
