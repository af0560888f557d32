# Every compiler call runs with SOURCE_DATE_EPOCH set (Reproducible.cmake), and through
# ccache when the machine has it. The cache lives in the user's cache folder
# (ccache's default); paths under the source tree are hashed relative to it, so a clone in
# another folder reuses what this one compiled.
option(TANDREL_CCACHE "Compile through ccache when it is installed" ON)
find_program(TANDREL_CCACHE_PROGRAM ccache)
find_program(TANDREL_ENV_PROGRAM env)
if(TANDREL_ENV_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(tandrel_launcher "${TANDREL_ENV_PROGRAM}" "SOURCE_DATE_EPOCH=${TANDREL_SOURCE_DATE_EPOCH}")
endif()
if(TANDREL_CCACHE AND TANDREL_CCACHE_PROGRAM AND TANDREL_ENV_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND tandrel_launcher
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        # Debug builds record the working folder; it may differ between clones.
        "CCACHE_NOHASHDIR=true"
        # Three build configurations and the Windows and arm64 cross-builds share one cache.
        "CCACHE_MAXSIZE=8G"
        "${TANDREL_CCACHE_PROGRAM}")
endif()
if(tandrel_launcher)
    set(CMAKE_C_COMPILER_LAUNCHER "${tandrel_launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${tandrel_launcher}")
endif()
