# SPDX-License-Identifier: MIT
# Read by cpack before it packs: without dpkg-shlibdeps the Debian package would silently get no
# dependencies at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(QUORIN_SHLIBDEPS dpkg-shlibdeps)
  if(NOT QUORIN_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing: install dpkg-dev (scripts/deps.sh --package)")
  endif()
endif()
