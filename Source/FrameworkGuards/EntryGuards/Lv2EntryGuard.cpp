// Framework guard (see ../README.md). Answers: the LV2 wrapper's instantiate lets an exception
//     from the processor's constructor run out into the host; its UI takes a display scale only
//     from the host's ui:scaleFactor, which many hosts (jalv, suil) do not give.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/hosts/CreationFailureTests.cpp; tests/scale/DesktopScaleHostTests.cpp.

// The LV2 library's entry point. The framework's instantiate lets an exception from the
// processor's constructor (a thread the system refuses) run out into the host, which ends
// the host. This descriptor is the framework's own with instantiate guarded: a failure
// returns NULL, which is how LV2 reports that an instance cannot be made.

#include "Lv2GtkEmbedding.h"
#include "platform/DesktopScale.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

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
const LV2_Descriptor* framework = nullptr;

LV2_Handle instantiateGuarded (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
#if TANDREL_WITHOUT_LV2_ENTRY_GUARD // taken out: the framework's exception runs out into the host
    return framework->instantiate (framework, sampleRate, bundlePath, features);
#endif
    try
    {
        return framework->instantiate (framework, sampleRate, bundlePath, features);
    }
    catch (...)
    {
        return nullptr;
    }
}
const LV2UI_Descriptor* frameworkUi = nullptr;

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The host's features with the scale the user or the desktop asks for among its options, as if
// the host had given it; or none, where the host gives a scale itself, cannot resize its window
// (no ui:resize), or the scale is 1. In a GTK host that scales its windows, the editor's window
// goes into one of ours between it and the host's (Lv2GtkEmbedding), which the host sees in its
// place.
class FeaturesWithScale
{
public:
    explicit FeaturesWithScale (const LV2_Feature* const* features)
    {
        const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
        const auto* hostResize = static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize));
        if (map == nullptr || hostResize == nullptr || hostResize->ui_resize == nullptr)
            return;

        const auto scaleKey = map->map (map->handle, LV2_UI__scaleFactor);
        for (auto* option = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options)); option != nullptr && option->key != 0;
             ++option)
        {
            if (option->key == scaleKey)
                return; // the host's own
            options.push_back (*option);
        }

        auto* const parent = const_cast<void*> (featureData (features, LV2_UI__parent));
#if ! TANDREL_WITHOUT_LV2_GTK_EMBEDDING // taken out: the scale goes to the framework's window in the host's socket as it is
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
            return;
#endif
        scale = (float) DesktopScale::forNewEditor (desktop);
        if (scale == 1.0f && embedding == nullptr)
            return;

        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof (float), map->map (map->handle, LV2_ATOM__Float), &scale });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        if (embedding != nullptr)
        {
            parentFeature = { LV2_UI__parent, embedding->window() };
            resizeFeature = { LV2_UI__resize, embedding->resizeFeature() };
        }
        for (auto* const* feature = features; *feature != nullptr; ++feature)
        {
            const auto is = [feature] (const char* uri) { return std::strcmp ((*feature)->URI, uri) == 0; };
            if (is (LV2_OPTIONS__options))
                continue;
            if (embedding != nullptr && is (LV2_UI__parent))
                withOptions.push_back (&parentFeature);
            else if (embedding != nullptr && is (LV2_UI__resize))
                withOptions.push_back (&resizeFeature);
            else
                withOptions.push_back (*feature);
        }
        withOptions.push_back (&optionsFeature);
        withOptions.push_back (nullptr);
    }

    const LV2_Feature* const* get() const { return withOptions.empty() ? nullptr : withOptions.data(); }

    // Our window between the host's and the editor's, where there is one: it lives as long as the UI.
    std::unique_ptr<Lv2GtkEmbedding> embedding;

private:
    float scale = 1.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature {}, parentFeature {}, resizeFeature {};
    std::vector<const LV2_Feature*> withOptions;
};

// The embeddings of the UIs there are, by the framework's handle (the host's UI thread only).
std::map<LV2UI_Handle, std::unique_ptr<Lv2GtkEmbedding>>& embeddings()
{
    static std::map<LV2UI_Handle, std::unique_ptr<Lv2GtkEmbedding>> byUi;
    return byUi;
}

// The UI as the framework makes it, at the scale above where there is one: the editor is made
// at that scale, and its window at that size. A scale the host sets later through the options
// interface wins. No exception runs out into the host: a failure of ours gives the framework's
// UI as the host asked for it, one of the framework's gives no UI.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath, LV2UI_Write_Function write,
                            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    std::unique_ptr<FeaturesWithScale> withScale;
#if ! TANDREL_WITHOUT_LV2_UI_DESKTOP_SCALE // taken out: the framework's UI gets the host's features alone
    try
    {
        withScale = std::make_unique<FeaturesWithScale> (features);
    }
    catch (...) // the host's own features, then
    {
    }
#endif
    const auto* chosen = withScale != nullptr && withScale->get() != nullptr ? withScale->get() : features;
    try
    {
        auto* const ui = frameworkUi->instantiate (frameworkUi, pluginUri, bundlePath, write, controller, widget, chosen);
        if (ui != nullptr && chosen != features && withScale->embedding != nullptr)
        {
            withScale->embedding->adopt (*widget);
            *widget = withScale->embedding->window();
            embeddings()[ui] = std::move (withScale->embedding);
        }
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
    embeddings().erase (ui);
}

// The framework's descriptor (its only one, index 0) with our instantiate in its place; the
// framework's own is kept in `kept` for ours to call; `replace` puts ours in.
template <typename Descriptor, typename Replace>
const Descriptor* inFrontOf (const Descriptor* (*frameworkEntry) (uint32_t), const Descriptor*& kept, Replace replace, uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const Descriptor inFront = [&]
    {
        kept = frameworkEntry (0);
        auto copy = *kept;
        replace (copy);
        return copy;
    }();
    return &inFront;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return inFrontOf (juce_lv2ui_descriptor, frameworkUi, [] (LV2UI_Descriptor& ui)
    {
        ui.instantiate = instantiateUi;
        ui.cleanup = cleanupUi;
    }, index);
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return inFrontOf (juce_lv2_descriptor, framework, [] (LV2_Descriptor& plugin) { plugin.instantiate = instantiateGuarded; }, index);
}
