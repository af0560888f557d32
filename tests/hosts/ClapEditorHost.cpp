// The raw CLAP host (RawClapHost.h) with the editor open in a window of its own: made at the
// size the editor asks for, following (or refusing) the editor's later requests, its loop
// served by the host's descriptor and timer support at each idle turn.

#include "EditorHosts.h"
#include "RawClapHost.h"

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <optional>
#include <utility>

namespace
{
class ClapEditorHost final : public HostWithItsOwnWindow
{
public:
    ClapEditorHost (WindowSizing sizingIn, ClapHostOffers offers)
        : host (std::make_unique<RawClapHost> (builtClap().fileOrIdentifier, offers)), sizing (sizingIn)
    {
        if (host->loaded())
            host->activate (48000.0, 512);
    }

    ~ClapEditorHost() override { removeAtOnce(); }

    // set_scale: to the open editor, or else to the next one as it is made (and to no later one).
    void setDisplayScale (float scale) override
    {
        if (host != nullptr && host->editorOpen())
            host->setEditorScale (scale);
        else
            displayScale = scale;
    }

    Window openEditor (Display* d, int) override
    {
        // A scale is sent once, as from a host that sends it when it learns of it.
        if (host == nullptr || ! host->createEditor (std::exchange (displayScale, std::nullopt)))
            return 0;
        const auto size = host->editorSize();
        if (! size)
            return 0;
        makeHostWindow (d, (int) size->first, (int) size->second);
        handledResizes = host->resizeRequests().size();
        if (! host->attachEditor (hostWindow))
            return 0;
        return HostWindows::onlyChildOf (display, hostWindow);
    }

    void idle() override
    {
        if (host == nullptr)
            return;
        host->serve (std::chrono::milliseconds (10));
        // The host follows the editor's requests for another size, or refuses them.
        const auto& requests = host->resizeRequests();
        if (requests.size() > handledResizes && sizing == WindowSizing::follows && hostWindow != 0)
        {
            XResizeWindow (display, hostWindow, requests.back().first, requests.back().second);
            XSync (display, False);
        }
        handledResizes = requests.size();
    }

    void closeEditor() override
    {
        if (host != nullptr)
            host->closeEditor();
    }

    float parameterValue (int index) override
    {
        const auto parameters = host != nullptr ? host->parameters() : std::vector<clap_param_info_t>();
        if ((size_t) index >= parameters.size())
            return -1.0f;
        processSilence();
        const auto& info = parameters[(size_t) index];
        return (float) ((host->parameterValue (info.id) - info.min_value) / (info.max_value - info.min_value));
    }

    void setParameterValue (int index, float value) override
    {
        const auto parameters = host != nullptr ? host->parameters() : std::vector<clap_param_info_t>();
        if ((size_t) index >= parameters.size())
            return;
        const auto& info = parameters[(size_t) index];
        host->queueParameter (info.id, info.min_value + value * (info.max_value - info.min_value));
        processSilence();
    }

    void removeAtOnce() override { host.reset(); }

private:
    void processSilence()
    {
        std::vector<float> silence[4];
        float* channels[4];
        for (int c = 0; c < 4; ++c)
        {
            silence[c].assign (512, 0.0f);
            channels[c] = silence[c].data();
        }
        host->process (channels, 512);
    }

    std::unique_ptr<RawClapHost> host;
    const WindowSizing sizing;
    std::optional<double> displayScale;
    size_t handledResizes = 0;
};
} // namespace

std::unique_ptr<Host> makeClapHost (WindowSizing sizing, ClapHostOffers offers)
{
    return std::make_unique<ClapEditorHost> (sizing, offers);
}
