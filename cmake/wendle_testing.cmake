# Tests are GoogleTest executables, one CTest entry per executable. Each run
# writes its results as JSON into WENDLE_TEST_RESULTS, which ./wendle reads to
# count the cases. Cross-built executables run through the toolchain's
# emulator (Wine).

if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Debian's googletest source package, built with the cross toolchain.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

set(WENDLE_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
file(MAKE_DIRECTORY ${WENDLE_TEST_RESULTS})

# wendle_add_test(name SOURCES ... LIBRARIES ... [TIMEOUT s])
function(wendle_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gmock)
  wendle_target_defaults(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # Under Wine a path without a drive is relative to the current drive's
  # folder, so the results file is named through Wine's Z: drive (the root).
  set(results ${WENDLE_TEST_RESULTS}/${name}.json)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(results Z:${results})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} --gtest_output=json:${results}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "WENDLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};WENDLE_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
