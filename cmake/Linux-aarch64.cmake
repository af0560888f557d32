# Cross-builds for 64-bit ARM Linux with Debian's cross compilers; the target's libraries are
# Debian's own arm64 packages, installed beside the build machine's (multiarch).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Programs built here that the build runs (the framework's LV2 description helper, the test
# discovery) run under user-mode emulation.
find_program(TANDREL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TANDREL_QEMU_AARCH64}")

# pkg-config answers for the target's libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The framework's own CMake package is the build machine's (its helper tool runs here).
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkVersion.cmake")
set(JUCE_DIR "${TANDREL_JUCE_PACKAGE_DIR}" CACHE PATH "The build machine's JUCE package")
