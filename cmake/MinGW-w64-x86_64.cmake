# Cross-builds for 64-bit Windows with Debian's MinGW-w64 posix-thread compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The MinGW runtime's own folder, and the static libraries the setup builds.
if(NOT TANDREL_MINGW_PREFIX)
    set(TANDREL_MINGW_PREFIX "$ENV{HOME}/.cache/tandrel-mingw/prefix")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TANDREL_MINGW_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's own CMake package is the build machine's (its helper tool runs here).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkVersion.cmake")
set(JUCE_DIR "${TANDREL_JUCE_PACKAGE_DIR}" CACHE PATH "The build machine's JUCE package")
