# The framework this build is written and checked against: Debian's JUCE package. Everything
# else (the find_package call, the cross toolchains' path to the build machine's package, the
# checks of the framework text the guards answer) reads it from here; an upgrade starts by
# changing this line, and the configuration then shows which framework text has moved.
set(TANDREL_JUCE_VERSION 7.0.5)

# The build machine's own copy of the framework's CMake package: the cross builds use it too,
# as its helper tool runs here.
set(TANDREL_JUCE_PACKAGE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-${TANDREL_JUCE_VERSION}")
