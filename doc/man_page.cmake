# Writes TESSALINE_MAN_OUTPUT from the template TESSALINE_MAN_TEMPLATE, with
# @TESSALINE_MAN_DATADIR@ replaced by the full data directory of this install
# (GNUInstallDirs' DATADIR below CMAKE_INSTALL_PREFIX, unless it is absolute).
# Run by `cmake --install`, where CMAKE_INSTALL_PREFIX is the final prefix;
# also usable as `cmake -D... -P man_page.cmake`.
foreach(variable TESSALINE_MAN_TEMPLATE TESSALINE_MAN_OUTPUT TESSALINE_DATADIR CMAKE_INSTALL_PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_page.cmake: ${variable} is not set")
  endif()
endforeach()

if(IS_ABSOLUTE "${TESSALINE_DATADIR}")
  set(datadir "${TESSALINE_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${TESSALINE_DATADIR}")
endif()
# In roff text a backslash is written \e and a hyphen in a path \-.
string(REPLACE [[\]] [[\e]] datadir "${datadir}")
string(REPLACE "-" [[\-]] TESSALINE_MAN_DATADIR "${datadir}")
configure_file("${TESSALINE_MAN_TEMPLATE}" "${TESSALINE_MAN_OUTPUT}" @ONLY)
