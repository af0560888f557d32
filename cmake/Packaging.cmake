# `cpack` turns an installed build into the Debian package tandrel_<version>_<arch>.deb:
# the plug-ins in the folders every Linux host scans, the programs in /usr/bin.
# tools/build-package.sh configures a build for it (prefix /usr, the vendor's demo site
# installed) and runs the checks.

include(GNUInstallDirs)

set(tandrel_artefacts "${PROJECT_BINARY_DIR}/Tandrel_artefacts/$<CONFIG>")
set(tandrel_plugin_file_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(tandrel_directory_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(TARGET Tandrel_LV2)
    install(DIRECTORY "${tandrel_artefacts}/LV2/Tandrel.lv2" DESTINATION lib/lv2
            FILE_PERMISSIONS ${tandrel_plugin_file_permissions}
            DIRECTORY_PERMISSIONS ${tandrel_directory_permissions})
endif()
if(TARGET Tandrel_VST3)
    install(DIRECTORY "${tandrel_artefacts}/VST3/Tandrel.vst3" DESTINATION lib/vst3
            FILE_PERMISSIONS ${tandrel_plugin_file_permissions}
            DIRECTORY_PERMISSIONS ${tandrel_directory_permissions})
endif()
if(TARGET Tandrel_VST)
    install(FILES "${tandrel_artefacts}/VST/Tandrel.so" DESTINATION lib/vst
            PERMISSIONS ${tandrel_plugin_file_permissions})
endif()
if(TARGET Tandrel_CLAP)
    install(FILES "${tandrel_artefacts}/CLAP/Tandrel.clap" DESTINATION lib/clap
            PERMISSIONS ${tandrel_plugin_file_permissions})
endif()
if(TARGET Tandrel_Standalone)
    install(PROGRAMS "${tandrel_artefacts}/Standalone/Tandrel" DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tandrel)
endif()

# The notice page's viewer, beside each format's library (the bundles above were copied
# without execute permissions).
set(tandrel_viewer_destinations)
if(TARGET Tandrel_LV2)
    list(APPEND tandrel_viewer_destinations lib/lv2/Tandrel.lv2)
endif()
if(TARGET Tandrel_VST3)
    list(APPEND tandrel_viewer_destinations lib/vst3/Tandrel.vst3/Contents/${JUCE_TARGET_ARCHITECTURE}-linux)
endif()
if(TARGET Tandrel_VST)
    list(APPEND tandrel_viewer_destinations lib/vst)
endif()
if(TARGET Tandrel_CLAP)
    list(APPEND tandrel_viewer_destinations lib/clap)
endif()
if(TARGET Tandrel_Standalone)
    list(APPEND tandrel_viewer_destinations ${CMAKE_INSTALL_BINDIR})
endif()
foreach(destination IN LISTS tandrel_viewer_destinations)
    install(PROGRAMS "$<TARGET_FILE:tandrel-notice-page>" DESTINATION "${destination}")
endforeach()

# The bundles and the Standalone are installed as files, which `cpack`'s stripping passes by.
install(CODE "set(tandrel_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB plugin_libraries "${root}/lib/lv2/Tandrel.lv2/*.so" "${root}/lib/vst3/Tandrel.vst3/Contents/*/*.so" "${root}/lib/vst/Tandrel.so" "${root}/lib/clap/Tandrel.clap")
        foreach(binary IN LISTS plugin_libraries)
            execute_process(COMMAND "${tandrel_strip}" --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        file(GLOB programs "${root}/bin/tandrel" "${root}/bin/tandrel-notice-page" "${root}/lib/*/tandrel-notice-page"
             "${root}/lib/*/*/tandrel-notice-page" "${root}/lib/*/*/*/*/tandrel-notice-page")
        foreach(program IN LISTS programs)
            execute_process(COMMAND "${tandrel_strip}" --remove-section=.comment --remove-section=.note "${program}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

install(TARGETS tandrel-render tandrel-vendor-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/tools/vendor-server/site/" DESTINATION share/tandrel/vendor-site)

# Debian's documentation: the copyright file, the changelog and the manual pages, compressed
# without a time stamp (gzip -n); the package checker's overrides.
set(tandrel_compressed_docs)
foreach(document IN ITEMS debian/changelog man/tandrel.1 man/tandrel-render.1 man/tandrel-vendor-server.1 man/tandrel-notice-page.1)
    get_filename_component(name "${document}" NAME)
    set(compressed "${PROJECT_BINARY_DIR}/packaging/${name}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
        COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/packaging/${document}" > "${compressed}"
        DEPENDS "${PROJECT_SOURCE_DIR}/packaging/${document}"
        VERBATIM)
    list(APPEND tandrel_compressed_docs "${compressed}")
endforeach()
add_custom_target(tandrel_package_docs ALL DEPENDS ${tandrel_compressed_docs})
list(POP_FRONT tandrel_compressed_docs tandrel_changelog_gz)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${tandrel_changelog_gz}" DESTINATION share/doc/tandrel)
install(FILES ${tandrel_compressed_docs} DESTINATION share/man/man1)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides" DESTINATION share/lintian/overrides RENAME tandrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VERSION "${TANDREL_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TANDREL_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "QUILLFEN-AUDIO <packages@quillfen-audio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sidechain mixing audio plug-in (LV2, VST3, VST2)")
set(CPACK_PACKAGE_DESCRIPTION "Tandrel mixes a second signal, taken in through the host's sidechain input,
into the track it sits on: main plus sidechain, times one gain of -20 to
+20 dB, behind an enable switch, with two output meters.

This package holds the LV2, VST3 and VST2 plug-ins, the Standalone program
(tandrel), the offline renderer tandrel-render, and tandrel-vendor-server, a
small local stand-in for the vendor's web server. In the background the
plug-in asks the vendor's server for updates and notices and sends a few
usage events (with a network adapter's hardware address and the country of
the user's locale). TANDREL_NETWORK=off in the environment, or the key
network with the value off in the user's settings file,
~/.config/QUILLFEN-AUDIO/Tandrel.info, switches all of that off.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TANDREL_COMPANY_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING)
    # CPack would take the build machine's architecture.
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    else()
        message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
    endif()
endif()
# Added to what dpkg-shlibdeps finds: the framework opens the X11 libraries, GTK and WebKitGTK
# (the notice page) with dlopen, where no linker records them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libgtk-3-0, libwebkit2gtk-4.0-37")
# The faces of the Japanese and Chinese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, fonts-lxgw-wenkai")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 2)
include(CPack)
