# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads).
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DZALVIMO_MINGW_SYSROOT=<folder of the cross-built libraries>
#
# Libraries, headers and CMake packages are looked up only in the mingw-w64
# folder and in that sysroot, never among the host's; programs (code
# generators, pkg-config) only on the host. Executables are linked statically,
# so they import nothing but DLLs that ship with Windows. Test executables run
# through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zalvimo_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_zalvimo_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_zalvimo_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_zalvimo_triple}-windres)
set(CMAKE_AR /usr/bin/${_zalvimo_triple}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/${_zalvimo_triple}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# The sysroot comes as a cache variable or from the environment (try_compile
# projects read this file again and see only what is passed on).
if(NOT ZALVIMO_MINGW_SYSROOT AND DEFINED ENV{ZALVIMO_MINGW_SYSROOT})
  set(ZALVIMO_MINGW_SYSROOT "$ENV{ZALVIMO_MINGW_SYSROOT}")
endif()
set(ZALVIMO_MINGW_SYSROOT "${ZALVIMO_MINGW_SYSROOT}" CACHE PATH "Folder of the cross-built libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZALVIMO_MINGW_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/${_zalvimo_triple})
if(ZALVIMO_MINGW_SYSROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ZALVIMO_MINGW_SYSROOT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (the host's program) reads only the Windows libraries' files.
set(_zalvimo_pc "/usr/${_zalvimo_triple}/lib/pkgconfig")
if(ZALVIMO_MINGW_SYSROOT)
  set(_zalvimo_pc "${ZALVIMO_MINGW_SYSROOT}/lib/pkgconfig:${_zalvimo_pc}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_zalvimo_pc}")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Some packages name their dependencies bare ("jpeg" from qpdf's): the linker
# finds them in the sysroot as it finds the system's in the mingw-w64 folder.
if(ZALVIMO_MINGW_SYSROOT)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${ZALVIMO_MINGW_SYSROOT}/lib")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
