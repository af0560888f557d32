// The saved state: the framework's "VC2!" XML block holding one MYPLUGINSETTINGS element.
// Projects already saved by users depend on this layout byte for byte.

#include "NumberReading.h"
#include "PluginProcessor.h"
#include "XmlReading.h"

#include <cmath>

namespace
{
const juce::Identifier settingsTag { "MYPLUGINSETTINGS" };
const juce::Identifier enableAttribute { TandrelAudioProcessor::enableParameterID };
const juce::Identifier gainAttribute { TandrelAudioProcessor::gainParameterID };

// Whether the framework's reader can take a block's text: the bytes after the magic and the
// length field, up to that length. The plug-in writes plain ASCII with no instruction after
// its declaration, so no project it saved is turned away.
bool holdsReadableText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true; // the framework refuses these by itself

    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const int bytes = juce::jmin (sizeInBytes - 8, stringLength);
    return XmlReading::canReadSafely (static_cast<const char*> (data) + 8, bytes);
}

// Reads a restored number as a normalised parameter value. A missing attribute gives the
// current value; so does text that reads as not-a-number, which would otherwise poison
// the parameter (and the gain) for the rest of the session. Hosts are only ever told
// values within 0..1.
float restoredValue (const juce::XmlElement& element, const juce::Identifier& attribute, double currentValue)
{
    const auto name = attribute.toString();
    const double restored = element.hasAttribute (name)
                              ? NumberReading::readDouble (element.getStringAttribute (name))
                              : currentValue;
    return juce::jlimit (0.0f, 1.0f, static_cast<float> (std::isnan (restored) ? currentValue : restored));
}
} // namespace

void TandrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement settings (settingsTag);
    settings.setAttribute (enableAttribute, enableValue() >= 0.5f ? 1 : 0);
    settings.setAttribute (gainAttribute, static_cast<double> (dbMain->get()));
    copyXmlToBinary (settings, destData);
}

void TandrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! holdsReadableText (data, sizeInBytes))
        return;

    const auto settings = getXmlFromBinary (data, sizeInBytes);

    if (settings == nullptr || ! settings->hasTagName (settingsTag.toString()))
        return;

    // The switch keeps the restored number as it is: 0.7 turns it on.
    const double enableNow = enableValue() >= 0.5f ? 1.0 : 0.0;
    dbEnable->setValueNotifyingHost (restoredValue (*settings, enableAttribute, enableNow));

    // The gain parameter snaps to its 0.001 steps itself.
    dbMain->setValueNotifyingHost (restoredValue (*settings, gainAttribute, static_cast<double> (dbMain->get())));
}

void TandrelAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    getStateInformation (destData);
}

void TandrelAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes);
}
