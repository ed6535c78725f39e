# SPDX-License-Identifier: MIT
# Read by cpack before it packs. The Debian packages' dependencies are read from the programs
# they hold: CPack finds the programs among the files with `file`, and dpkg-shlibdeps names the
# libraries' packages. Without the one cpack stops later with a message that names no package
# to install; without the other the packages would silently get no dependencies at all. Both
# are looked for on PATH only, where dpkg-shlibdeps looks for the programs it runs in its turn.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(tools file dpkg-shlibdeps)
  set(packages file dpkg-dev)
  foreach(tool package IN ZIP_LISTS tools packages)
    find_program(QUORIN_TOOL_${tool} ${tool} NO_CMAKE_SYSTEM_PATH)
    if(NOT QUORIN_TOOL_${tool})
      message(FATAL_ERROR "${tool} is missing: install ${package} (scripts/deps.sh --package)")
    endif()
  endforeach()
endif()
