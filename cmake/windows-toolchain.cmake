# Cross-building for 64-bit Windows with Debian's mingw-w64, posix thread model (std::thread,
# std::jthread). The libraries are static, under WIN_DEPS (scripts/build-win-deps).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MIVORA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIVORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIVORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MIVORA_MINGW}-windres)

if(DEFINED ENV{WIN_DEPS})
    set(MIVORA_WIN_DEPS $ENV{WIN_DEPS})
else()
    set(MIVORA_WIN_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/win-deps)
endif()
set(CMAKE_FIND_ROOT_PATH ${MIVORA_WIN_DEPS}/prefix /usr/${MIVORA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so that the programs need nothing but Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# Only our libraries, never the machine's, and with what static linking needs (Libs.private).
set(PKG_CONFIG_EXECUTABLE ${MIVORA_WIN_DEPS}/pkg-config CACHE FILEPATH "")
# Programs built here (test discovery, configure checks) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
