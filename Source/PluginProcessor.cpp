#include "PluginProcessor.h"

#include "dsp/GainLaw.h"
#include "state/ParameterIDs.h"
#include "PluginEditor.h"
#include "state/SavedState.h"
#include "network/VendorServer.h"

#include <cstdio>
#include <cstdlib>

TandrelAudioProcessor::TandrelAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)),
      networkOff (VendorServer::networkSwitchedOff())
{
    dbEnable = new juce::AudioParameterBool ({ ParameterIDs::enable, 0 }, "Enable", true);
    addParameter (dbEnable);

    // Framework workaround. Answers: the default text of a float parameter takes its decimals
    //     from the range's step, so the 0.001 step the values snap to would show "0.500".
    // Found in: JUCE 7.0.5. Proved by: tests/unit/ProcessorTests.cpp
    //     (GainShowsTwoDecimalsButSnapsToThousandths), the parameter texts in FormatHostTests.cpp.
    // Constructed with a 0.01 step so that the framework's default text shows two decimals
    // (hosts display 0.50), then given the 0.001 step that values actually snap to.
    dbMain = new juce::AudioParameterFloat ({ ParameterIDs::gain, 0 }, "Gain",
                                            juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f, 1.0f),
                                            static_cast<float> (GainLaw::defaultValue));
    dbMain->range = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f);
    addParameter (dbMain);

    meterLeft = 0.0;
    meterRight = 0.0;

    // The transfer libraries install their exit handlers before ours: ours runs first.
    WebTransfer::prepare();
    exitRegistration = std::make_unique<ProcessExit::Registration> ([this] { stopBackgroundTasksForExit(); });
    if (! networkOff)
        backgroundTasks.start();
}

TandrelAudioProcessor::~TandrelAudioProcessor()
{
    exitRegistration.reset(); // waits for an exit handler that is stopping this instance
    backgroundTasks.stop();
}

void TandrelAudioProcessor::stopBackgroundTasksForExit()
{
    backgroundTasks.stopForExit();
    noticeService.feedPool.stopWithin (exitDeadline);
}

void TandrelAudioProcessor::pushUsageEvent (std::int32_t code)
{
    // With the network off the tasks were never started, so nothing would take the event from the
    // queue.
    if (! networkOff)
        backgroundTasks.push (code);
}

inline SignalPath::Channels TandrelAudioProcessor::blockChannels() const noexcept
{
    return { getChannelCountOfBus (true, 0), getChannelCountOfBus (true, 1), getTotalNumInputChannels(), getTotalNumOutputChannels() };
}

void TandrelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    signalPath.process (buffer, blockChannels(), isEnabled(), *dbMain);
}

void TandrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    signalPath.process (buffer, blockChannels(), isEnabled(), *dbMain);
}

float TandrelAudioProcessor::enableValue() const noexcept
{
    // AudioParameterBool keeps its own getValue private, so the call goes through the base class.
    // Its get() would turn a restored 0.3 into a plain false.
    return static_cast<const juce::AudioProcessorParameter&> (*dbEnable).getValue();
}

const juce::String TandrelAudioProcessor::getName() const { return JucePlugin_Name; }
void TandrelAudioProcessor::prepareToPlay (double, int) {}
void TandrelAudioProcessor::releaseResources() {}
bool TandrelAudioProcessor::supportsDoublePrecisionProcessing() const { return true; }
double TandrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TandrelAudioProcessor::acceptsMidi() const { return false; }
bool TandrelAudioProcessor::producesMidi() const { return false; }
bool TandrelAudioProcessor::hasEditor() const { return true; }
int TandrelAudioProcessor::getNumPrograms() { return 1; }
int TandrelAudioProcessor::getCurrentProgram() { return 0; }
void TandrelAudioProcessor::setCurrentProgram (int) {}
const juce::String TandrelAudioProcessor::getProgramName (int) { return {}; }
void TandrelAudioProcessor::changeProgramName (int, const juce::String&) {}

void TandrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The switch is saved as on or off, so a restored fraction such as 0.7 is written back as on.
    SavedState::write (isEnabled(), dbMain->get(), destData);
}

void TandrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // An empty result leaves both parameters as they were.
    const auto restored = SavedState::read (data, sizeInBytes, { isEnabled() ? 1.0f : 0.0f, dbMain->get() });
    if (! restored)
        return;

    dbEnable->setValueNotifyingHost (restored->enable);
    // The call expects a normalised value; the gain's range is 0 to 1 without skew, so the plain
    // gain needs no conversion.
    dbMain->setValueNotifyingHost (restored->gain);
}

void TandrelAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    // There is only one program, so its state is the whole state.
    getStateInformation (destData);
}

void TandrelAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes);
}

juce::AudioProcessorEditor* TandrelAudioProcessor::createEditor()
{
    return new TandrelAudioProcessorEditor (*this);
}

bool TandrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& mainOutput = layouts.getMainOutputChannelSet();

    // A disabled main output is refused here too, being neither mono nor stereo.
    if (mainOutput != juce::AudioChannelSet::mono() && mainOutput != juce::AudioChannelSet::stereo())
        return false;

    // The sidechain may take any layout, disabled included.
    return layouts.getMainInputChannelSet() == mainOutput;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
   #if JucePlugin_Build_Standalone
    // The Standalone program has no host to report a failed instance to: it says why and
    // ends with an error status. Nothing more of the program is run or torn down.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
    {
        try
        {
            return new TandrelAudioProcessor();
        }
        catch (const std::exception& failure)
        {
            std::fprintf (stderr, "Tandrel cannot start: %s\n", failure.what());
            // std::_Exit need not flush open streams, so the message is pushed out first.
            std::fflush (stderr);
            std::_Exit (1);
        }
    }
   #endif

    return new TandrelAudioProcessor();
}
