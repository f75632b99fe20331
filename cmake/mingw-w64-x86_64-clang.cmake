# Cross build for Windows x64 with Clang in place of GCC: the same mingw-w64
# headers and import libraries, GCC's mingw libstdc++ (posix threads flavour)
# and the mingw linker, so code that one compiler accepts and the other
# rejects shows up here. Linked statically, like the GCC build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${mingw_target})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${mingw_target})
set(CMAKE_RC_COMPILER ${mingw_target}-windres)

# The sysroot keeps the build machine's /usr/include out of the search path.
set(CMAKE_SYSROOT /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Clang does not look for GCC's mingw C++ library on its own: the GCC build's
# compiler says where it lives.
execute_process(COMMAND ${mingw_target}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE gcc_library OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc_dir ${gcc_library} DIRECTORY)
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${mingw_target} -isystem ${gcc_dir}/include/c++/backward")
# -pthread puts winpthreads inside the driver's group of runtime libraries,
# after libgcc_eh, whose emulated thread-local storage needs it. A link also
# sees the compile flags, which it does not use.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -pthread -L${gcc_dir} -Qunused-arguments")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/mingw_clang_link.sh)

# Test executables run under Wine, through the same wrapper as the GCC build.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_exec)
