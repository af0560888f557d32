#include "PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, AnswersTheFrameworksFixedQuestions)
{
    TandrelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tandrel");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (Processor, DeclaresThreeStereoBusesInOrder)
{
    TandrelAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");

    for (auto* bus : { processor.getBus (true, 0), processor.getBus (false, 0), processor.getBus (true, 1) })
    {
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
        EXPECT_TRUE (bus->isEnabled()) << bus->getName();
    }

    EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, DeclaresTheTwoParametersWithTheirDefaults)
{
    TandrelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 2);

    auto* enable = dynamic_cast<juce::AudioParameterBool*> (parameters[0]);
    auto* gain = dynamic_cast<juce::AudioParameterFloat*> (parameters[1]);
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (enable, processor.dbEnable);
    EXPECT_EQ (gain, processor.dbMain);

    EXPECT_EQ (enable->getParameterID(), "dbEnable");
    EXPECT_EQ (enable->getName (100), "Enable");
    EXPECT_EQ (processor.enableValue(), 1.0f);
    EXPECT_EQ (parameters[0]->getDefaultValue(), 1.0f);
    EXPECT_EQ (enable->getVersionHint(), 0);

    EXPECT_EQ (gain->getParameterID(), "dbMain");
    EXPECT_EQ (gain->getName (100), "Gain");
    EXPECT_EQ (gain->get(), 0.5f);
    EXPECT_EQ (parameters[1]->getDefaultValue(), 0.5f);
    EXPECT_EQ (gain->getVersionHint(), 0);
    EXPECT_EQ (gain->getLabel(), "");
    EXPECT_TRUE (gain->isAutomatable());
    EXPECT_FALSE (gain->isMetaParameter());
    EXPECT_EQ (gain->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (gain->getNormalisableRange().end, 1.0f);
    EXPECT_EQ (gain->getNormalisableRange().interval, 0.001f);
    EXPECT_EQ (gain->getNormalisableRange().skew, 1.0f);
}

TEST (Processor, GainShowsTwoDecimalsButSnapsToThousandths)
{
    TandrelAudioProcessor processor;

    EXPECT_EQ (processor.dbMain->getCurrentValueAsText(), "0.50");
    EXPECT_EQ (processor.getParameters()[1]->getText (0.25f, 100), "0.25");

    processor.dbMain->setValueNotifyingHost (0.1234f);
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.123f);
    EXPECT_EQ (processor.dbMain->getCurrentValueAsText(), "0.12");

    processor.dbMain->setValueNotifyingHost (0.9996f);
    EXPECT_EQ (processor.dbMain->get(), 1.0f);
}

TEST (Processor, CreatesAnEditorThatTheCallerOwns)
{
    TandrelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
}

TEST (Processor, FactoryMakesAFreshProcessor)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<TandrelAudioProcessor*> (processor.get()), nullptr);
}
