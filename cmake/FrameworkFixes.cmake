# Three faults of the framework's Linux event loop and windowing (JUCE 7.0.5) that the plug-in
# shows in every host, one of its VST3 views' display scale and one of its VST3 state reading,
# answered at build time. Each
# checks that the framework text it answers is still there, and stops the build if it is not:
# after an upgrade, look again (the guards' README lists what proves each fault gone).

set(TANDREL_PLUGIN_CLIENT_DIR "${JUCE_MODULES_DIR}/juce_audio_plugin_client")

# Fails the configuration unless `file` holds `expected` exactly once.
function(tandrel_expect_framework_text file expected why)
    file(READ "${file}" text)
    string(FIND "${text}" "${expected}" first)
    string(FIND "${text}" "${expected}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${file} no longer holds, once, the text\n  ${expected}\n${why}")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endfunction()

# Writes `text` to `copy` unless it already holds it, so that an unchanged copy is not rebuilt.
function(tandrel_write_framework_copy copy text)
    set(previous "")
    if(EXISTS "${copy}")
        file(READ "${copy}" previous)
    endif()
    if(NOT previous STREQUAL text)
        file(WRITE "${copy}" "${text}")
    endif()
endfunction()

# 1. The wrappers' own message thread polls every millisecond while no host loop drives it.
#    Its calls go to Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp, which sleeps
#    until there is something to do and then dispatches as the framework does.
function(tandrel_quiet_plugin_message_thread target)
    set(header "${TANDREL_PLUGIN_CLIENT_DIR}/utility/juce_LinuxMessageThread.h")
    set(why "The guard in Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp answers the message thread's one-millisecond polling loop and finds that thread by its name.")
    tandrel_expect_framework_text("${header}" "MessageThread() : Thread (\"JUCE Plugin Message Thread\")" "${why}")
    tandrel_expect_framework_text("${header}" "if (! dispatchNextMessageOnSystemQueue (true))\n                Thread::sleep (1);" "${why}")
    foreach(format VST VST3 LV2 CLAP)
        if(TARGET ${target}_${format})
            target_compile_definitions(${target}_${format} PRIVATE dispatchNextMessageOnSystemQueue=tandrelDispatchNextMessage)
        endif()
    endforeach()
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp")
endfunction()

# 2. VST3: a host that gives every view the same run loop (most Linux hosts, the framework's
#    own) registers it once per open editor, and closing one editor erases every registration
#    of that loop from a multiset: the other editors' events stop until an editor opens again.
#    The wrapper is compiled from a copy in the build tree in which that one line erases a
#    single registration (the framework's own fix in 8.0.2). The same copy carries fixes 4 and
#    5 below; the Windows build's copy carries fix 5 alone.
function(tandrel_correct_vst3_wrapper target)
    if(NOT TARGET ${target}_VST3)
        return()
    endif()
    set(wrapper "${TANDREL_PLUGIN_CLIENT_DIR}/VST3/juce_VST3_Wrapper.cpp")
    tandrel_expect_framework_text("${TANDREL_PLUGIN_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp" "#include \"VST3/juce_VST3_Wrapper.cpp\""
        "The VST3 wrapper is compiled from a corrected copy in place of this file.")
    file(READ "${wrapper}" text)

    # Fixes 2 and 4 answer faults of the Linux build; fix 5 one of every platform's.
    if(NOT TANDREL_WINDOWS_CROSS)
        set(erasesEvery "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });")
        set(erasesOne "refreshAttachedEventLoop ([this, runLoop] { if (const auto one = hostRunLoops.find (runLoop); one != hostRunLoops.end()) hostRunLoops.erase (one); });")
        tandrel_expect_framework_text("${wrapper}" "${erasesEvery}"
            "Closing one VST3 editor erased every registration of a shared host run loop; tests/hosts/SeveralEditorsTests.cpp proves whether it still does.")
        string(REPLACE "${erasesEvery}" "${erasesOne}" text "${text}")
        tandrel_open_vst3_views_at_the_desktops_scale(${target} text "${wrapper}")
    endif()
    tandrel_check_vst3_private_state(${target} text "${wrapper}")
    set(copy "${PROJECT_BINARY_DIR}/framework-fixes/VST3/juce_VST3_Wrapper.cpp")
    tandrel_write_framework_copy("${copy}" "${text}")

    set_source_files_properties("${TANDREL_PLUGIN_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
        DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target}_VST3 PRIVATE "${copy}")
    set_source_files_properties("${copy}" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES COMPILE_OPTIONS "-w")
    # What the build asks of the original's compilation (on Windows, the renamed exports) holds
    # for the copy that stands in for it.
    get_source_file_property(definitions "${TANDREL_PLUGIN_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
        DIRECTORY "${PROJECT_SOURCE_DIR}" COMPILE_DEFINITIONS)
    if(definitions)
        set_source_files_properties("${copy}" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES COMPILE_DEFINITIONS "${definitions}")
    endif()
    # The copy's own includes ("../utility/...") are found beside the original.
    target_compile_options(${target}_VST3 PRIVATE "SHELL:-iquote \"${TANDREL_PLUGIN_CLIENT_DIR}/VST3\"")
endfunction()


# 3. Every window's vertical-blank timer runs at the display's rate (100 Hz where the display
#    gives none) for as long as the window exists, whether anything is to be drawn or not: an
#    open, idle editor wakes the message thread a hundred times a second. In the copy the
#    window module is compiled from, the timer stops at a tick that finds nothing left to do
#    (no region waiting, no paint in flight, the drawing image let go of, no vertical-blank
#    listener), and a repaint starts it again. The first frame after a pause is drawn at the
#    next tick, as before.
function(tandrel_rest_idle_window_timers target)
    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(windowing "${module}/native/juce_linux_Windowing.cpp")
    set(why "An idle window's vertical-blank timer is stopped in a corrected copy of this file; benchmarks/IdleHostBenchmarks.cpp and tests/hosts/IdleHostTests.cpp show whether the framework still wakes idle windows.")
    set(repaintBefore "            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));\n    }")
    set(repaintAfter "            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));\n\n        if (! vBlankManager.isTimerRunning())\n            updateVBlankTimer();\n    }")
    # Checked before anything is drawn, so that nothing of the window is touched after a paint.
    set(dispatchBefore "    void onVBlank()\n    {\n        vBlankListeners.call")
    set(dispatchAfter "    void onVBlank()\n    {\n        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->hasNothingToDo()))\n        {\n            vBlankManager.stopTimer();\n            return;\n        }\n\n        vBlankListeners.call")
    set(managerBefore "        void repaint (Rectangle<int> area)\n        {\n            regionsNeedingRepaint.add (area * peer.currentScaleFactor);\n        }")
    set(managerAfter "${managerBefore}\n\n        bool hasNothingToDo() const\n        {\n            return regionsNeedingRepaint.isEmpty() && image.isNull()\n                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;\n        }")
    foreach(expected IN ITEMS "${repaintBefore}" "${dispatchBefore}" "${managerBefore}")
        tandrel_expect_framework_text("${windowing}" "${expected}" "${why}")
    endforeach()
    tandrel_expect_framework_text("${module}/juce_gui_basics.cpp" " #include \"native/juce_linux_Windowing.cpp\"" "${why}")

    file(READ "${windowing}" text)
    foreach(change IN ITEMS repaint dispatch manager)
        string(REPLACE "${${change}Before}" "${${change}After}" text "${text}")
    endforeach()
    set(copies "${PROJECT_BINARY_DIR}/framework-fixes/juce_gui_basics")
    tandrel_write_framework_copy("${copies}/native/juce_linux_Windowing.cpp" "${text}")
    # The module's own file, unchanged, beside the corrected one: its include of the windowing
    # file finds the copy first, and every other include is found in the module.
    file(READ "${module}/juce_gui_basics.cpp" text)
    tandrel_write_framework_copy("${copies}/juce_gui_basics.cpp" "${text}")

    set_source_files_properties("${module}/juce_gui_basics.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${copies}/juce_gui_basics.cpp")
    set_source_files_properties("${copies}/juce_gui_basics.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES
        COMPILE_OPTIONS "-w;-iquote${module}")
endfunction()

# 4. VST3 on Linux: a view takes a display scale only from the host's content scale factor,
#    which many Linux hosts never send, and opens at 1 there. In the same copy of the wrapper,
#    a view of an instance whose host has never sent a scale is made at the scale the user or
#    the desktop asks for (tandrelScaleForNewEditor, in
#    Source/FrameworkGuards/EntryGuards/Vst3EditorScale.cpp). Its first size, which a host asks
#    for (getSize) before it makes the window it attaches the view to, is then the larger one,
#    and the host's window has it from the start, whether the host follows later requests
#    (IPlugFrame::resizeView) or not. A scale the host sends at any time still wins.
function(tandrel_open_vst3_views_at_the_desktops_scale target textVariable wrapper)
    set(text "${${textVariable}}")
    set(why "The VST3 view's scale where the host gives none is set in a corrected copy of this file; tests/scale/DesktopScaleHostTests.cpp proves whether it still opens there at the desktop's scale.")
    set(memberBefore "    float lastScaleFactorReceived = 1.0f;\n")
    set(memberAfter "${memberBefore}    bool hostGaveScale = false;\n")
    set(madeBefore "              pluginInstance (*p.get())\n        {\n")
    set(madeAfter "${madeBefore}           #if JUCE_LINUX || JUCE_BSD\n            if (! ec.hostGaveScale)\n                applyScaleFactor (StoredScaleFactor{}.withInternal (tandrelScaleForNewEditor()));\n           #endif\n\n")
    set(hostBefore "            applyScaleFactor (scaleFactor.withHost (scaleToApply));")
    set(hostAfter "            if (owner != nullptr)\n                owner->hostGaveScale = true;\n\n${hostBefore}")
    foreach(change IN ITEMS member made host)
        tandrel_expect_framework_text("${wrapper}" "${${change}Before}" "${why}")
        string(REPLACE "${${change}Before}" "${${change}After}" text "${text}")
    endforeach()
    set(${textVariable} "namespace juce { float tandrelScaleForNewEditor(); }\n${text}" PARENT_SCOPE)
    target_sources(${target}_VST3 PRIVATE "${PROJECT_SOURCE_DIR}/Source/FrameworkGuards/EntryGuards/Vst3EditorScale.cpp")
endfunction()

# 5. VST3: the wrapper reads the record of its own it appends to a component's state at the
#    length the record's last bytes claim, unchecked, and its tree at any depth and count it
#    states: a state that lies there makes it read outside the block (a project file that
#    crashes the host). In the same copy of the wrapper, the record is first checked
#    (tandrelPrivateStateIsReadable, in Source/FrameworkGuards/EntryGuards/Vst3PrivateState.cpp)
#    and a state whose record is not one the wrapper writes is refused whole.
function(tandrel_check_vst3_private_state target textVariable wrapper)
    set(text "${${textVariable}}")
    set(why "A VST3 state's framework record is checked in a corrected copy of this file; tests/hosts/Vst3StateTests.cpp proves whether the framework still reads it unchecked.")
    set(readBefore "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);\n                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);\n")
    set(readAfter "                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);\n\n                if (! tandrelPrivateStateIsReadable (buffer, size, privateDataSize, jucePrivDataIdentifierSize))\n                    return;\n\n                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);\n")
    tandrel_expect_framework_text("${wrapper}" "${readBefore}" "${why}")
    string(REPLACE "${readBefore}" "${readAfter}" text "${text}")
    set(${textVariable} "namespace juce { bool tandrelPrivateStateIsReadable (const char*, unsigned long long, unsigned long long, decltype (sizeof (0))); }\n${text}" PARENT_SCOPE)
    target_sources(${target}_VST3 PRIVATE "${PROJECT_SOURCE_DIR}/Source/FrameworkGuards/EntryGuards/Vst3PrivateState.cpp")
endfunction()
