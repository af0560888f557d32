#include "state/SavedState.h"

#include "text/NumberReading.h"
#include "state/ParameterIDs.h"
#include "text/XmlReading.h"

#include <cmath>

namespace
{
const juce::Identifier settingsTag { "MYPLUGINSETTINGS" };
const juce::Identifier enableAttribute { ParameterIDs::enable };
const juce::Identifier gainAttribute { ParameterIDs::gain };

// The plug-in writes one element of 84 to about 120 bytes; a text of far more, or nested at
// all deeply, is none of its own, and reading it would only cost the host's thread (which
// may be loading a whole project) time and stack.
constexpr int maxTextBytes = 64 * 1024;
constexpr XmlReading::Limits textLimits { 4, 1 << 22 };

// Whether the framework's reader can take a block's text: the bytes after the magic and the
// length field, up to that length. The plug-in writes plain ASCII with no instruction after
// its declaration, so no project it saved is turned away.
bool holdsReadableText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true; // the framework refuses these by itself

    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const int bytes = juce::jmin (sizeInBytes - 8, stringLength);
    return bytes <= maxTextBytes && XmlReading::canReadSafely (static_cast<const char*> (data) + 8, bytes, textLimits);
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

namespace SavedState
{
void write (bool enabled, float gain, juce::MemoryBlock& destination)
{
    juce::XmlElement settings (settingsTag);
    settings.setAttribute (enableAttribute, enabled ? 1 : 0);
    settings.setAttribute (gainAttribute, static_cast<double> (gain));
    juce::AudioProcessor::copyXmlToBinary (settings, destination);
}

std::optional<Values> read (const void* data, int sizeInBytes, Values current)
{
    if (! holdsReadableText (data, sizeInBytes))
        return std::nullopt;

    const auto settings = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (settings == nullptr || ! settings->hasTagName (settingsTag.toString()))
        return std::nullopt;

    // The switch keeps the restored number as it is: 0.7 turns it on. The gain parameter
    // snaps to its 0.001 steps itself.
    return Values { restoredValue (*settings, enableAttribute, static_cast<double> (current.enable)),
                    restoredValue (*settings, gainAttribute, static_cast<double> (current.gain)) };
}
} // namespace SavedState
