# AppVersion: the build's version, as the uninstall entry's DisplayVersion
# shows it and the package manager compares it: one to four numbers of 0 to
# 65535 separated by dots, without leading zeros.
function(check_app_version version)
  if(NOT version MATCHES "^[0-9.]+$")
    message(FATAL_ERROR "AppVersion must hold only digits and dots: '${version}'")
  endif()
  if(version MATCHES "^\\.|\\.$|\\.\\.")
    message(FATAL_ERROR "AppVersion must not begin or end with a dot, nor have two in a row: '${version}'")
  endif()
  string(REPLACE "." ";" numbers "${version}")
  list(LENGTH numbers count)
  if(count GREATER 4)
    message(FATAL_ERROR "AppVersion must have one to four numbers, not ${count}: '${version}'")
  endif()
  foreach(number IN LISTS numbers)
    if(number MATCHES "^0[0-9]")
      message(FATAL_ERROR "AppVersion's numbers must have no leading zeros: '${version}'")
    endif()
    # Six digits or more is past 65535 whatever they are; fewer compare as numbers.
    string(LENGTH "${number}" digits)
    if(digits GREATER 5 OR number GREATER 65535)
      message(FATAL_ERROR "AppVersion's numbers must be at most 65535: '${version}'")
    endif()
  endforeach()
endfunction()

# Script mode, for the tests and the release command:
# cmake -DAppVersion=<value> -P AppVersion.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  check_app_version("${AppVersion}")
  message(STATUS "AppVersion accepted: ${AppVersion}")
endif()
