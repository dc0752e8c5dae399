# What `cmake --install` puts in place and what `cpack -G DEB` packs. Test programs and test
# helpers are left out: only the suite's programs, their man pages, the signature file, the sample
# board files, the documentation and the copyright file are installed.
include(GNUInstallDirs)

set(SIFT_PROGRAMS sift pixspec serl scrc svalid upmacro msgscan dos-zdcs)
# The adapters are whatever adapters/*_main.cpp builds (dos-<name>).
file(GLOB SIFT_ADAPTER_MAINS ${PROJECT_SOURCE_DIR}/adapters/*_main.cpp)
foreach(main ${SIFT_ADAPTER_MAINS})
  get_filename_component(stem ${main} NAME_WE)
  string(REGEX REPLACE "_main$" "" tool ${stem})
  list(APPEND SIFT_PROGRAMS dos-${tool})
endforeach()
# What the programs print for --version (sift and the adapters carry their own).
foreach(prog pixspec serl scrc svalid upmacro msgscan dos-zdcs)
  target_compile_definitions(${prog} PRIVATE SIFT_SUITE_VERSION="${PROJECT_VERSION}")
endforeach()
install(TARGETS ${SIFT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# dos-scan looks for the suite's signature file beside itself, then in <prefix>/share/sift (see
# adapters/scan_database.h): data has no place among the programs.
install(FILES ${PROJECT_SOURCE_DIR}/adapters/signatures/sift-test.ndb
        DESTINATION ${CMAKE_INSTALL_DATADIR}/sift)

# One man page per installed program, made from docs/man/<program>.1.md.
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
sift_man_pages(${SIFT_PROGRAMS})

# A sample board home laid out as the sample configuration expects it: configuration, error
# texts, the three lists (empty) and the message templates in MSGS/ (every board/*.Msg, so a new
# template such as SysHeld.Msg goes along without a change here), to copy and edit.
file(GLOB SIFT_BOARD_TEMPLATES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/board/*.Msg)
install(FILES ${PROJECT_SOURCE_DIR}/board/SIFT000.CFG ${PROJECT_SOURCE_DIR}/board/SERROR.DAT
              ${PROJECT_SOURCE_DIR}/board/ADCRC.LST ${PROJECT_SOURCE_DIR}/board/ADNAMES.LST
              ${PROJECT_SOURCE_DIR}/board/TRASHCAN.LST
        DESTINATION ${CMAKE_INSTALL_DATADIR}/sift/board)
install(FILES ${SIFT_BOARD_TEMPLATES} DESTINATION ${CMAKE_INSTALL_DATADIR}/sift/board/MSGS)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/sift/board/FAIL)

file(GLOB SIFT_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sift)
install(FILES ${SIFT_DOCS} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sift/docs)

set(CPACK_PACKAGE_NAME sift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Board sysop <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Upload tester for PCBoard-style BBS doors, with GIF tester and companion tools")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# The archivers and the virus scanner the adapters run, and the shared libraries the programs
# link (the C++ runtime of pixspec is linked in, that of the others is not).
# adduser: the postinst makes the group bbs with addgroup. libpq5: dos-zdcs's index on a
# PostgreSQL server (the server itself is the board's affair, on any machine).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1, libsqlite3-0, libpq5, zip, unzip, arj, lhasa, jlha-utils, clamav, adduser")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "clamav-daemon, clamav-freshclam")
# postinst: /var/lib/sift for the duplicate index, group bbs; postrm: the index goes on purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
