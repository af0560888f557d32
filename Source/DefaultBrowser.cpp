#include "DefaultBrowser.h"

namespace DefaultBrowser
{
namespace
{
Launcher& replacement()
{
    static Launcher launcher;
    return launcher;
}
} // namespace

void open (const juce::URL& address)
{
    if (replacement())
        replacement() (address);
    else
        address.launchInDefaultBrowser(); // a failure to start the browser is not reported
}

void replaceLauncherForTesting (Launcher launcher) { replacement() = std::move (launcher); }
} // namespace DefaultBrowser
