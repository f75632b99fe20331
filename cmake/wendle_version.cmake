# The product's version and web address. PROJECT_VERSION (top-level
# CMakeLists.txt) is the one version number: the About box, the version
# resources of both executables, wendle-export --version and the installer
# all read it from here.

# "15.02": the major number, a dot, the minor number in two digits.
set(WENDLE_VERSION_LABEL "${PROJECT_VERSION_MAJOR}.")
if(PROJECT_VERSION_MINOR LESS 10)
  string(APPEND WENDLE_VERSION_LABEL "0")
endif()
string(APPEND WENDLE_VERSION_LABEL "${PROJECT_VERSION_MINOR}")
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(WENDLE_VERSION_${part} 0)
  else()
    set(WENDLE_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(WENDLE_VERSION_DOTTED
    "${WENDLE_VERSION_MAJOR}.${WENDLE_VERSION_MINOR}.${WENDLE_VERSION_PATCH}.${WENDLE_VERSION_TWEAK}")

# The About box links here. The default is a reserved example domain that
# belongs to no one; a packager sets the real address:
#   cmake --preset windows -DWENDLE_WEBSITE_URL=https://...
set(WENDLE_WEBSITE_URL "https://www.wendlesmarch.example/" CACHE STRING
    "Web address behind the About box's link")
# The address is written into the link's markup, so it must not be able to
# end the attribute or add markup of its own.
if(NOT WENDLE_WEBSITE_URL MATCHES "^https?://[^\"<> \t\r\n]+$")
  message(FATAL_ERROR "WENDLE_WEBSITE_URL must be an http:// or https:// address "
                      "without quotes, angle brackets or spaces: '${WENDLE_WEBSITE_URL}'")
endif()

set(WENDLE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wendle_version.h.in ${WENDLE_GENERATED_DIR}/wendle_version.h @ONLY)

# Link wendle_version to include "wendle_version.h" from code or resources.
add_library(wendle_version INTERFACE)
target_include_directories(wendle_version INTERFACE ${WENDLE_GENERATED_DIR})
