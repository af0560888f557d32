# Three faults of the framework's Linux event loop and windowing that the plug-in shows in
# every host, one of its VST3 views' display scale and one of its VST3 state reading, answered
# at build time. Each correction's own text is a file beside its guard
# (Source/FrameworkGuards/*/*.correction.cpp): the framework's text it expects, exactly, and
# ours in its place. Each is checked against the framework's file and stops the configuration
# if that text is not there once: after an upgrade, look again (the guards' README lists what
# proves each fault gone). TANDREL_WITHOUT_GUARD (cmake/FrameworkGuardSwitches.cmake) leaves a
# correction out, to see its tests fail. The framework's version is cmake/FrameworkVersion.cmake's.

set(TANDREL_PLUGIN_CLIENT_DIR "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(TANDREL_GUARDS_DIR "${PROJECT_SOURCE_DIR}/Source/FrameworkGuards")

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

# Applies the correction file `correction` to the text in `textVariable`, read from the
# framework's `file`. The correction's pieces are the lines between its marker lines:
#   //== framework   text the framework's file must hold exactly once...
#   //== ours        ...and what takes its place (without it, the text is only checked)
#   //== ahead       text put before the file's first line
#   //== end         ends the pieces above it
# Lines outside pieces are commentary. A piece's last line break is not its own.
function(tandrel_apply_correction textVariable file correction)
    set(text "${${textVariable}}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${correction}")
    file(READ "${correction}" rest)
    set(why "${correction} answers it; the tests it names show whether the fault is still there.")
    set(pieces 0)
    while(TRUE)
        string(FIND "${rest}" "//== " marker)
        if(marker EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" ${marker} -1 rest)
        string(FIND "${rest}" "\n" lineEnd)
        if(lineEnd EQUAL -1)
            message(FATAL_ERROR "${correction}: a marker line without its end")
        endif()
        math(EXPR kindLength "${lineEnd} - 5")
        string(SUBSTRING "${rest}" 5 ${kindLength} kind)
        string(STRIP "${kind}" kind)
        math(EXPR bodyStart "${lineEnd} + 1")
        string(SUBSTRING "${rest}" ${bodyStart} -1 rest)
        if(kind STREQUAL "end")
            if(DEFINED expected)
                tandrel_expect_framework_text("${file}" "${expected}" "${why}")
                if(DEFINED replacement)
                    string(REPLACE "${expected}" "${replacement}" text "${text}")
                endif()
            endif()
            unset(expected)
            unset(replacement)
            continue()
        endif()
        if(NOT kind MATCHES "^(framework|ours|ahead)$")
            message(FATAL_ERROR "${correction}: unknown marker \"//== ${kind}\"")
        endif()
        # The piece runs to the next marker line.
        string(FIND "${rest}" "\n//== " pieceEnd)
        if(pieceEnd EQUAL -1)
            message(FATAL_ERROR "${correction}: the piece after \"//== ${kind}\" has no end")
        endif()
        string(SUBSTRING "${rest}" 0 ${pieceEnd} piece)
        math(EXPR pieceEnd "${pieceEnd} + 1")
        string(SUBSTRING "${rest}" ${pieceEnd} -1 rest)
        math(EXPR pieces "${pieces} + 1")
        if(kind STREQUAL "framework")
            set(expected "${piece}")
        elseif(kind STREQUAL "ours")
            if(NOT DEFINED expected)
                message(FATAL_ERROR "${correction}: \"//== ours\" without the framework's text before it")
            endif()
            set(replacement "${piece}")
        else()
            set(text "${piece}\n${text}")
        endif()
    endwhile()
    if(pieces EQUAL 0 OR DEFINED expected)
        message(FATAL_ERROR "${correction}: no pieces, or a piece without \"//== end\"")
    endif()
    set(${textVariable} "${text}" PARENT_SCOPE)
endfunction()

# The framework's parts that our code finds by name: its threads (the event-loop guard finds
# the wrappers' message thread, the tests' leftover check lets the timer thread live on) and
# the internal header the event-loop guard reads the loop's descriptors from. Each is checked
# in the framework's text and written only here: the code that uses a name is given it.
set(TANDREL_FRAMEWORK_MESSAGE_THREAD_NAME "JUCE Plugin Message Thread")
set(TANDREL_FRAMEWORK_TIMER_THREAD_NAME "JUCE Timer")
tandrel_expect_framework_text("${TANDREL_PLUGIN_CLIENT_DIR}/utility/juce_LinuxMessageThread.h"
    "MessageThread() : Thread (\"${TANDREL_FRAMEWORK_MESSAGE_THREAD_NAME}\")"
    "Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp finds the wrappers' message thread by this name.")
tandrel_expect_framework_text("${JUCE_MODULES_DIR}/juce_events/timers/juce_Timer.cpp"
    "TimerThread()  : Thread (\"${TANDREL_FRAMEWORK_TIMER_THREAD_NAME}\")"
    "tests/support/LeftoverCheck.cpp lets the framework's timer thread, kept for the process's life, outlive the last instance.")
tandrel_expect_framework_text("${JUCE_MODULES_DIR}/juce_events/native/juce_linux_EventLoopInternal.h"
    "static std::vector<int> getRegisteredFds();"
    "Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp includes this internal header and sleeps on these descriptors.")

# 1. The wrappers' own message thread polls every millisecond while no host loop drives it.
#    Its calls go to Source/FrameworkGuards/EventLoop/PluginMessageThread.cpp, which sleeps
#    until there is something to do and then dispatches as the framework does.
function(tandrel_quiet_plugin_message_thread target)
    set(header "${TANDREL_PLUGIN_CLIENT_DIR}/utility/juce_LinuxMessageThread.h")
    file(READ "${header}" text)
    tandrel_apply_correction(text "${header}" "${TANDREL_GUARDS_DIR}/EventLoop/PluginMessageThread.correction.cpp")
    tandrel_guard_taken_out(PluginMessageThread out)
    if(out)
        return()
    endif()
    foreach(format VST VST3 LV2)
        if(TARGET ${target}_${format})
            target_compile_definitions(${target}_${format} PRIVATE dispatchNextMessageOnSystemQueue=tandrelDispatchNextMessage)
        endif()
    endforeach()
    target_sources(${target} PRIVATE "${TANDREL_GUARDS_DIR}/EventLoop/PluginMessageThread.cpp")
    set_source_files_properties("${TANDREL_GUARDS_DIR}/EventLoop/PluginMessageThread.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}"
        PROPERTIES COMPILE_DEFINITIONS "TANDREL_FRAMEWORK_MESSAGE_THREAD_NAME=\"${TANDREL_FRAMEWORK_MESSAGE_THREAD_NAME}\"")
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
    # Each correction left out with TANDREL_WITHOUT_GUARD leaves the framework's text as it is.
    tandrel_guard_taken_out(Vst3SharedRunLoop withoutSharedRunLoop)
    tandrel_guard_taken_out(Vst3EditorScale withoutEditorScale)
    tandrel_guard_taken_out(Vst3PrivateState withoutPrivateState)
    if(NOT TANDREL_WINDOWS_CROSS AND NOT withoutSharedRunLoop)
        tandrel_apply_correction(text "${wrapper}" "${TANDREL_GUARDS_DIR}/EventLoop/Vst3SharedRunLoop.correction.cpp")
    endif()
    if(NOT TANDREL_WINDOWS_CROSS AND NOT withoutEditorScale)
        tandrel_apply_correction(text "${wrapper}" "${TANDREL_GUARDS_DIR}/EntryGuards/Vst3EditorScale.correction.cpp")
        target_sources(${target}_VST3 PRIVATE "${TANDREL_GUARDS_DIR}/EntryGuards/Vst3EditorScale.cpp")
    endif()
    if(NOT withoutPrivateState)
        tandrel_apply_correction(text "${wrapper}" "${TANDREL_GUARDS_DIR}/EntryGuards/Vst3PrivateState.correction.cpp")
        target_sources(${target}_VST3 PRIVATE "${TANDREL_GUARDS_DIR}/EntryGuards/Vst3PrivateState.cpp")
    endif()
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
    tandrel_expect_framework_text("${module}/juce_gui_basics.cpp" " #include \"native/juce_linux_Windowing.cpp\"" "${why}")

    file(READ "${windowing}" text)
    tandrel_guard_taken_out(IdleWindowTimer out)
    if(NOT out)
        tandrel_apply_correction(text "${windowing}" "${TANDREL_GUARDS_DIR}/EventLoop/IdleWindowTimer.correction.cpp")
    endif()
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
