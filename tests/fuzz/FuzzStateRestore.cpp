// Any bytes a host may hand back as a saved state: never a crash, the parameters stay in
// range, a block the plug-in rejects changes nothing, and what it saves afterwards reads back.

#include "FuzzEnvironment.h"
#include "PluginProcessor.h"
#include "state/SavedState.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// The value as hosts read it.
float valueOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

bool inRange (float value) { return std::isfinite (value) && value >= 0.0f && value <= 1.0f; }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static TandrelAudioProcessor processor; // one instance: each one starts background tasks

    // A known state before each restore, taken from the input's first byte.
    const float gainBefore = size > 0 ? (float) data[0] / 255.0f : 0.3f;
    processor.dbMain->setValueNotifyingHost (gainBefore);
    processor.dbEnable->setValueNotifyingHost (1.0f);
    const float enableBefore = valueOf (*processor.dbEnable);
    const float gainBeforeStored = valueOf (*processor.dbMain);

    processor.setStateInformation (data, (int) size);

    // A block the plug-in refuses (no state of ours, or text the framework's XML reader cannot
    // take safely) changes nothing; one it takes sets what it reads.
    const auto restored = SavedState::read (data, (int) size, { enableBefore, gainBeforeStored });
    if (! restored.has_value())
        require (valueOf (*processor.dbEnable) == enableBefore && valueOf (*processor.dbMain) == gainBeforeStored);

    require (inRange (valueOf (*processor.dbEnable)) && inRange (valueOf (*processor.dbMain)));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto reread = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    require (reread != nullptr && reread->hasTagName ("MYPLUGINSETTINGS"));
    require (inRange ((float) reread->getDoubleAttribute ("dbMain", -1.0)));
    return 0;
}
