# Cross-compiles for Windows x64 with Debian's MinGW-w64 (the posix thread model, which has std::mutex).
# Test programs run under wine through CTest; scripts/wine-run.sh keeps them headless and quiet.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VK_MINGW}-windres)
# The libraries built for MinGW by scripts/windows-deps.sh come in as CMAKE_PREFIX_PATH; they are
# roots of their own, so that only Windows libraries are ever found.
set(CMAKE_FIND_ROOT_PATH /usr/${VK_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs carry their C and C++ runtimes, so they need no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
