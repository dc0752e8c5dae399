# Man pages: docs/man/<program>.1.md (the format is described in manpage_roff.py) becomes
# man/man1/<program>.1 in the build tree, and <program>.1.gz installed in share/man/man1.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(sift_man_pages)
  set(converter ${PROJECT_SOURCE_DIR}/cmake/manpage_roff.py)
  set(pages)
  foreach(prog ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${prog}.1.md)
    # Every installed program has its page: a new program without one stops the configuration.
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${prog} is installed but has no man page: write docs/man/${prog}.1.md")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/man1/${prog}.1)
    add_custom_command(
      OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/man1
      COMMAND Python3::Interpreter ${converter} ${source} ${page} --gzip ${page}.gz
              --version ${PROJECT_VERSION}
      DEPENDS ${source} ${converter}
      COMMENT "Man page ${prog}(1)"
      VERBATIM)
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
