#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// The usage events the plug-in reports, and the settings file that limits event 1.
namespace UsageEvents
{
constexpr std::int32_t instanceStarted = 1;
constexpr std::int32_t noticeFeedRequested = 10;
constexpr std::int32_t noticeBannerClicked = 11;

// Event 1 goes out at most once in this many seconds per user settings file.
constexpr std::int64_t instanceStartedInterval = 86400;

// Records the event in the settings file and says whether it may be sent. An unreadable
// file lets nothing through and is left alone.
bool recordInSettingsFile (std::int32_t code);

// The form text of one event: a=<adapter>&r=<country>&ac=<code>&p=1<format digit>.
juce::String requestBody (const juce::String& adapterAddress, const juce::String& country, std::int32_t code,
                          juce::AudioProcessor::WrapperType wrapperType);
} // namespace UsageEvents
