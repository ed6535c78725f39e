# SPDX-License-Identifier: MIT
# Install rules: the programs, the libraries with their headers, a CMake package and a
# pkg-config file; and the Debian package that CPack makes of them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quorin)
find_program(QUORIN_GZIP gzip REQUIRED)  # manual pages and changelogs are installed compressed

install(TARGETS quorin_ui quorin_terminal EXPORT quorinTargets COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILE_SET generated DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT quorinTargets NAMESPACE quorin:: DESTINATION ${QUORIN_CMAKE_DIR} COMPONENT development)
configure_package_config_file(packaging/quorinConfig.cmake.in ${PROJECT_BINARY_DIR}/quorinConfig.cmake
                              INSTALL_DESTINATION ${QUORIN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorinConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quorinConfig.cmake ${PROJECT_BINARY_DIR}/quorinConfigVersion.cmake
        DESTINATION ${QUORIN_CMAKE_DIR} COMPONENT development)

# The pkg-config file finds the prefix from its own place, so that the tree can be moved.
file(RELATIVE_PATH QUORIN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QUORIN_PC_TO_PREFIX ${QUORIN_PC_TO_PREFIX})
configure_file(packaging/quorin.pc.in ${PROJECT_BINARY_DIR}/quorin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(QUORIN_PROGRAMS)
  install(TARGETS quorincfg quorin-cnf quorin-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  set(compressed)
  foreach(page IN LISTS QUORIN_MAN_PAGES)
    add_custom_command(OUTPUT ${page}.gz COMMAND ${QUORIN_GZIP} -9nkf ${page} DEPENDS ${page} VERBATIM)
    list(APPEND compressed ${page}.gz)
  endforeach()
  add_custom_target(quorin-man-pages-compressed ALL DEPENDS ${compressed})
  add_dependencies(quorin-man-pages-compressed quorin-man-pages)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

# Each package's documents: the copyright file in Debian's machine-readable format, whose notice
# and terms are those of LICENSE, and the changelog (compressed, as Debian keeps it).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.+)" notice_and_terms "${licence}")
if(NOT notice_and_terms)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" followed by the terms")
endif()
set(QUORIN_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")  # an empty line of the text is " ." there
string(REPLACE "\n" "\n " QUORIN_LICENCE_TERMS " ${terms}")
configure_file(packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog
                   COMMAND ${QUORIN_GZIP} -9nf ${PROJECT_BINARY_DIR}/changelog
                   DEPENDS packaging/changelog VERBATIM)
add_custom_target(quorin-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
foreach(package quorin libquorin-dev)
  set(component programs)
  if(package STREQUAL "libquorin-dev")
    set(component development)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
# What lintian is told to let pass, with the reasons; only the package holds it.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME libquorin-dev COMPONENT development EXCLUDE_FROM_ALL)

# The Debian package (cpack -G DEB): quorin holds the programs and their manual pages,
# libquorin-dev the libraries, headers, the CMake package and the pkg-config file. The programs'
# dependencies are read from the libraries they link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME quorin)
set(CPACK_PACKAGE_VENDOR "The QUORIN developers")
set(CPACK_PACKAGE_CONTACT "The QUORIN developers <maintainers@users.noreply.c-seed-52e57b56.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Each package has its own summary, the first line of its description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_checks.cmake)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME quorin)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "configuration editor of the QUORIN door
quorincfg edits QUORIN.CNF full screen in a terminal; quorin-cnf reads and
changes it from the command line and converts it to and from JSON. quorin-demo
tours the text-mode user-interface library beneath them.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquorin-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libncurses-dev, pkg-config")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "text-mode user-interface library of QUORIN (static, C++20)
Windows, borders, effects, terminal-style output, a keyboard layer with hooks,
and picture-driven fields and forms on a virtual PC, with a terminal presenter.
Use it with find_package(quorin CONFIG) (targets quorin::ui and
quorin::terminal) or with pkg-config (module quorin).")
include(CPack)
