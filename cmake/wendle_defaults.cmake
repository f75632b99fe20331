# Compiler settings shared by every target of the project.

if(MSVC)
  set(WENDLE_WARNINGS /W4 /permissive- /utf-8 /EHsc)
else()
  set(WENDLE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
      -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion
      -Wsign-conversion -Wswitch -Wimplicit-fallthrough)
endif()

if(WIN32)
  set(WENDLE_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
      _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()

if(WENDLE_SANITIZE)
  set(WENDLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
endif()

# wendle_target_defaults(target): warnings, definitions and sanitizers for one
# of our own targets (never for third-party code such as GoogleTest).
function(wendle_target_defaults target)
  target_compile_options(${target} PRIVATE ${WENDLE_WARNINGS} ${WENDLE_SANITIZER_FLAGS})
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${WENDLE_WARNINGS_AS_ERRORS})
  target_compile_definitions(${target} PRIVATE ${WENDLE_DEFINITIONS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(WENDLE_SANITIZER_FLAGS)
    target_link_options(${target} PUBLIC ${WENDLE_SANITIZER_FLAGS})
  endif()
endfunction()

# wendle_add_library(name [HOST area] [LIBRARIES ...] [PUBLIC_LIBRARIES ...])
# A static library of every .cpp in the calling folder. Files ending in
# _win32.cpp are the Windows implementations; on other hosts they are left out
# and host/<area>/*.cpp, the host layer's re-make of what Windows provides,
# takes their place.
function(wendle_add_library name)
  cmake_parse_arguments(ARG "" "HOST" "LIBRARIES;PUBLIC_LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    set(host_sources)
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
    set(host_sources)
    if(ARG_HOST)
      file(GLOB host_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/${ARG_HOST}/*.cpp)
    endif()
  endif()
  add_library(${name} STATIC ${sources} ${host_sources})
  wendle_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} PUBLIC ${ARG_PUBLIC_LIBRARIES})
endfunction()
