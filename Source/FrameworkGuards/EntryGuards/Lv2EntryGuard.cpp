// Framework guard (see ../README.md). Answers: the LV2 wrapper's instantiate lets an exception
//     from the processor's constructor run out into the host, requires features many hosts lack
//     and gives the parameters no control ports (Lv2Instance.h); its UI takes a display scale only
//     from the host's ui:scaleFactor, which many hosts (jalv, suil) do not give, and never writes
//     the host's ports.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/hosts/CreationFailureTests.cpp; tests/scale/DesktopScaleHostTests.cpp;
//     tests/hosts/Lv2InstanceTests.cpp.

// The LV2 library's entry points. The plug-in's descriptor is ours (Lv2Instance), with the
// framework's instance inside; the UI's is the framework's with instantiate, cleanup and idle
// calls of ours in front.

#include "Lv2GtkEmbedding.h"
#include "Lv2Instance.h"
#include "platform/DesktopScale.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// The build renames the framework's own entry point to juce_lv2_descriptor (see
// cmake/Formats.cmake), so the header above declared that name; this file defines the real one.
#undef lv2_descriptor
#undef lv2ui_descriptor
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index);
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index);

namespace
{
const LV2UI_Descriptor* frameworkUi = nullptr;

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The host's features as the framework's UI is to have them: the instance it reaches through
// instance-access is the framework's inside ours, and the scale the user or the desktop asks
// for is among the options, as if the host had given it (not where the host gives a scale
// itself, cannot resize its window (no ui:resize), or the scale is 1). In a GTK host that scales
// its windows, the editor's window goes into one of ours between it and the host's
// (Lv2GtkEmbedding), which the host sees in its place.
class UiFeatures
{
public:
    explicit UiFeatures (const LV2_Feature* const* features)
        : instance (Lv2Instance::forUi (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI))))
    {
#if TANDREL_WITHOUT_LV2_UI_DESKTOP_SCALE // taken out: the framework's UI gets the host's scale alone
        const bool scaled = false;
#else
        const bool scaled = chooseScale (features);
#endif
        if (instance != nullptr)
            accessFeature = { LV2_INSTANCE_ACCESS_URI, instance->framework };
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        {
            const auto is = [feature] (const char* uri) { return std::strcmp ((*feature)->URI, uri) == 0; };
            if (scaled && is (LV2_OPTIONS__options))
                continue;
            if (embedding != nullptr && is (LV2_UI__parent))
                list.push_back (&parentFeature);
            else if (embedding != nullptr && is (LV2_UI__resize))
                list.push_back (&resizeFeature);
            else if (instance != nullptr && is (LV2_INSTANCE_ACCESS_URI))
                list.push_back (&accessFeature);
            else
                list.push_back (*feature);
        }
        if (scaled)
            list.push_back (&optionsFeature);
        list.push_back (nullptr);
    }

    const LV2_Feature* const* get() const { return list.data(); }

    // The instance of ours the host gave, if it did.
    std::unique_ptr<Lv2Instance::ForUi> instance;
    // Our window between the host's and the editor's, where there is one: it lives as long as the UI.
    std::unique_ptr<Lv2GtkEmbedding> embedding;

private:
    bool chooseScale (const LV2_Feature* const* features)
    {
        const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
        const auto* hostResize = static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize));
        if (map == nullptr || hostResize == nullptr || hostResize->ui_resize == nullptr)
            return false;

        const auto scaleKey = map->map (map->handle, LV2_UI__scaleFactor);
        for (auto* option = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options)); option != nullptr && option->key != 0;
             ++option)
        {
            if (option->key == scaleKey)
                return false; // the host's own
            options.push_back (*option);
        }

#if ! TANDREL_WITHOUT_LV2_GTK_EMBEDDING // taken out: the scale goes to the framework's window in the host's socket as it is
        auto* const parent = const_cast<void*> (featureData (features, LV2_UI__parent));
        if (const auto gtkScale = Lv2GtkEmbedding::gtkScaleOf (parent))
            embedding = Lv2GtkEmbedding::create (parent, *gtkScale, *hostResize);
#endif

        // Under a GTK desktop that scales its windows, a GTK host sizes its socket in GTK's
        // units from the editor's window: without our window between them, a window made
        // larger here would be made larger again there, and the face would fill a quarter of
        // it. The size stays the host's.
        const auto desktop = DesktopScale::readDesktopSettings();
#if ! TANDREL_WITHOUT_LV2_GTK_EMBEDDING
        if (embedding == nullptr && DesktopScale::gtkScalesWindows (desktop))
            return false;
#endif
        scale = (float) DesktopScale::forNewEditor (desktop);
        if (scale == 1.0f && embedding == nullptr)
            return false;

        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof (float), map->map (map->handle, LV2_ATOM__Float), &scale });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        if (embedding != nullptr)
        {
            parentFeature = { LV2_UI__parent, embedding->window() };
            resizeFeature = { LV2_UI__resize, embedding->resizeFeature() };
        }
        return true;
    }

    float scale = 1.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature {}, parentFeature {}, resizeFeature {}, accessFeature {};
    std::vector<const LV2_Feature*> list;
};

// What a UI has of ours besides the framework's: its window between the host's and the
// editor's, where there is one, and its writes of the parameters to the host's ports.
struct UiOfOurs
{
    std::unique_ptr<Lv2GtkEmbedding> embedding;
    std::unique_ptr<Lv2UiPortWriter> portWriter;
};

// The UIs there are, by the framework's handle (the host's UI thread only).
std::map<LV2UI_Handle, UiOfOurs>& uis()
{
    static std::map<LV2UI_Handle, UiOfOurs> byUi;
    return byUi;
}

// The UI as the framework makes it, at the scale above where there is one: the editor is made
// at that scale, and its window at that size. A scale the host sets later through the options
// interface wins. No exception runs out into the host: a failure, ours or the framework's,
// gives no UI. A host that gives no instance of ours gets none either: the framework's UI
// would take what it is given for an instance of its own.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath, LV2UI_Write_Function write,
                            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    try
    {
        UiFeatures chosen (features);
        if (chosen.instance == nullptr)
            return nullptr;
        UiOfOurs ours;
        ours.portWriter = std::make_unique<Lv2UiPortWriter> (
            std::array<Lv2UiPortWriter::Port, 2> { { { chosen.instance->enable, Lv2Instance::Port::dbEnable }, { chosen.instance->gain, Lv2Instance::Port::dbMain } } },
            write, controller);
        auto& byUi = uis();
        auto* const ui = frameworkUi->instantiate (frameworkUi, pluginUri, bundlePath, write, controller, widget, chosen.get());
        if (ui == nullptr)
            return nullptr;
        if (chosen.embedding != nullptr)
        {
            chosen.embedding->adopt (*widget);
            *widget = chosen.embedding->window();
            ours.embedding = std::move (chosen.embedding);
        }
        byUi[ui] = std::move (ours);
        return ui;
    }
    catch (...)
    {
        return nullptr; // how LV2 reports that a UI cannot be made
    }
}

// The framework's UI goes first, then the window of ours it was in.
void cleanupUi (LV2UI_Handle ui)
{
    frameworkUi->cleanup (ui);
    uis().erase (ui);
}

// The host's idle call: the parameters' changes go to the host's ports, then the framework
// handles its events.
int idleUi (LV2UI_Handle ui)
{
    if (const auto found = uis().find (ui); found != uis().end() && found->second.portWriter != nullptr)
        found->second.portWriter->idle();
    static const auto* const frameworks = static_cast<const LV2UI_Idle_Interface*> (frameworkUi->extension_data (LV2_UI__idleInterface));
    return frameworks != nullptr ? frameworks->idle (ui) : 0;
}

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idle { idleUi };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    return frameworkUi->extension_data (uri);
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2UI_Descriptor inFront = []
    {
        frameworkUi = juce_lv2ui_descriptor (0);
        auto copy = *frameworkUi;
        copy.instantiate = instantiateUi;
        copy.cleanup = cleanupUi;
        copy.extension_data = uiExtensionData;
        return copy;
    }();
    return &inFront;
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2_Descriptor& ours = Lv2Instance::inFrontOf (*juce_lv2_descriptor (0));
    return &ours;
}
