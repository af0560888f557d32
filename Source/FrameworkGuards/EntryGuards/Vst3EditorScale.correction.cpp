// The correction of the framework's juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
// (JUCE 7.0.5) on Linux: a view takes a display scale only from the host's content scale
// factor, which many Linux hosts never send, and opened at 1 there. Here a view of an instance
// whose host has never sent a scale is made at the scale the user or the desktop asks for
// (tandrelScaleForNewEditor, in Vst3EditorScale.cpp). Its first size, which a host asks for
// (getSize) before it makes the window it attaches the view to, is then the larger one, and
// the host's window has it from the start, whether the host follows later requests
// (IPlugFrame::resizeView) or not. A scale the host sends at any time still wins.
// Proved by: tests/scale/DesktopScaleHostTests.cpp.
// Read by cmake/FrameworkFixes.cmake: the "ahead" piece goes before the file's first line;
// each "framework" piece must occur exactly once in the file, and the "ours" piece after it
// takes its place.

//== ahead
namespace juce { float tandrelScaleForNewEditor(); }
//== end

// Whether the host has ever sent this instance a scale.
//== framework
    float lastScaleFactorReceived = 1.0f;
//== ours
    float lastScaleFactorReceived = 1.0f;
    bool hostGaveScale = false;
//== end

// A new view opens at the user's or the desktop's scale while the host has given none.
//== framework
              pluginInstance (*p.get())
        {
//== ours
              pluginInstance (*p.get())
        {
           #if JUCE_LINUX || JUCE_BSD
            if (! ec.hostGaveScale)
                applyScaleFactor (StoredScaleFactor{}.withInternal (tandrelScaleForNewEditor()));
           #endif

//== end

// The host's scale, once sent, is remembered for the instance's later views.
//== framework
            applyScaleFactor (scaleFactor.withHost (scaleToApply));
//== ours
            if (owner != nullptr)
                owner->hostGaveScale = true;

            applyScaleFactor (scaleFactor.withHost (scaleToApply));
//== end
