# CMake toolchain: Windows x86_64 with Debian's mingw-w64 compilers (posix threads variant,
# which std::thread and Qt need). Libraries are looked up only under the mingw sysroot, the
# Qt built for Windows (PINMAP_WINDOWS_QT) and the other cross-built libraries
# (PINMAP_WINDOWS_DEPS), never among the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_tc x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   /usr/bin/${_tc}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${_tc}-g++-posix)
set(CMAKE_RC_COMPILER  /usr/bin/${_tc}-windres)
set(CMAKE_AR           /usr/bin/${_tc}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${_tc}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${_tc})
foreach(_root "$ENV{PINMAP_WINDOWS_QT}" "$ENV{PINMAP_WINDOWS_DEPS}")
  if(_root)
    list(APPEND CMAKE_FIND_ROOT_PATH "${_root}")
  endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
