# Install rules: the programs, the libraries with their headers, a CMake package and a
# pkg-config file; and the Debian package that CPack makes of them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quorin)

install(TARGETS quorin_ui quorin_terminal EXPORT quorinTargets COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorin
        FILE_SET generated DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorin)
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
  install(FILES ${QUORIN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()
