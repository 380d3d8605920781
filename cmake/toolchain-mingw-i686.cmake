# Cross build for 32-bit Windows with Debian's mingw-w64 i686 compiler; the
# programs it builds run on this machine under Wine.
#
#   cmake --preset windows            (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
#
# The compiler of the posix thread model: GoogleTest needs std::mutex, which
# the win32 model of this compiler version lacks. Its runtime (libgcc,
# libstdc++, winpthread) is linked in statically, so the programs need no DLL
# beside them other than the four of this project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KEST_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 cross tools")
set(CMAKE_C_COMPILER ${KEST_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEST_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KEST_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KEST_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KEST_WINE NAMES wine wine-stable)
if(KEST_WINE)
  # Through a wrapper that runs a program again when Wine itself, not the
  # program, dies as the process exits (see the script).
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KEST_WINE})
endif()
