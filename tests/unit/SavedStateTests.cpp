/*
 * Pins down the bytes the processor saves and what it accepts when a host hands a state back. A
 * block is a four-byte magic number, a four-byte length, XML text in UTF-8 and a closing zero
 * byte. The helpers build such blocks by hand, whole or deliberately broken, and pass them to
 * setStateInformation; saved and xmlTextOf go the other way. Most tests first set the parameters
 * to values that differ from those in the block, so that a restore which did nothing, or only half
 * its work, shows up. ParameterRecorder lets some tests also check which changes the host is told
 * of.
 */
#include "XmlShapes.h"
#include "GoldenState.h"
#include "HangWatchdog.h"
#include "NoCharacterReferences.h"
#include "ParameterRecorder.h"
#include "PluginProcessor.h"
#include "ScopedProcessLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace
{
// Ends in a space where a line break might be expected, since the state is written on one line. It
// is 39 characters long, which counts in the size sums below.
const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

juce::MemoryBlock saved (TandrelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Skips the 8 header bytes and leaves out the closing zero as well, hence 9. The block must hold
// at least those 9 bytes.
juce::String xmlTextOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize()) - 9);
}

// A state block as hosts hand it back: magic, length, text, zero byte.
juce::MemoryBlock stateBlock (const juce::String& text, std::optional<juce::int32> lengthField = {},
                              juce::uint32 magic = 0x21324356)
{
    // The length field counts UTF-8 bytes and not characters, so it is taken from the converted
    // text. It excludes the closing zero. A caller can pass another length or magic to build a
    // header that does not fit the text.
    const auto utf8 = text.toStdString();
    juce::MemoryOutputStream out;
    // writeInt writes the low byte first, so the magic number is stored as 56 43 32 21.
    out.writeInt (static_cast<int> (magic));
    out.writeInt (lengthField.value_or (static_cast<juce::int32> (utf8.size())));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The same from raw bytes, which need not be valid UTF-8.
juce::MemoryBlock rawStateBlock (const std::string& bytes)
{
    // The bytes skip juce::String, which holds text and could not be relied on to carry broken
    // sequences through unchanged.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (bytes.size()));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The attributes go in as they are, so the caller does the quoting and escaping. An empty string
// gives an element without attributes.
juce::MemoryBlock settingsBlock (const juce::String& attributes)
{
    return stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS ") + attributes + "/>");
}

void restore (TandrelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

} // namespace

TEST (SavedState, NewInstanceSavesTheExact93Bytes)
{
    TandrelAudioProcessor processor;
    const auto block = saved (processor);

    const auto expected = goldenDefaultState();
    // 8 header bytes, 39 of declaration, 45 of element and the zero byte add up to 93. Projects
    // already saved depend on this form, so a change here is a change of format.
    ASSERT_EQ (expected.size(), 93u);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (std::vector<unsigned char> (bytes, bytes + block.getSize()), expected);
}

TEST (SavedState, SaveReplacesWhatTheBlockHeld)
{
    TandrelAudioProcessor processor;
    // The block starts out larger than the state and the next one smaller: both must end up at the
    // state's own size, with nothing appended or left over. The program's state is the same block
    // as the whole state.
    juce::MemoryBlock block (500, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block.getSize(), 93u);

    juce::MemoryBlock programBlock (7, true);
    processor.getCurrentProgramStateInformation (programBlock);
    EXPECT_EQ (programBlock, block);
}

// The gain is a float widened to double before it is written, so 0.3 shows its float error as
// 0.300000011920929, while 0.25 is exact and stays short. The switch is reduced to a bit at one
// half: 0.7 writes 1 and 0.49 writes 0.
TEST (SavedState, WritesTheSwitchAsABitAndTheGainAsTheFrameworkWritesADouble)
{
    struct Case
    {
        float enable;
        float gain;
        const char* element;
    };

    const Case cases[] = {
        { 0.0f, 1.0f, "<MYPLUGINSETTINGS dbEnable=\"0\" dbMain=\"1.0\"/>" },
        { 1.0f, 0.0f, "<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.0\"/>" },
        { 0.7f, 0.3f, "<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.300000011920929\"/>" },
        { 0.49f, 0.25f, "<MYPLUGINSETTINGS dbEnable=\"0\" dbMain=\"0.25\"/>" },
        { 1.0f, 0.05f, "<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.05000000074505806\"/>" },
        { 1.0f, 0.001f, "<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.001000000047497451\"/>" },
    };

    for (const auto& saveCase : cases)
    {
        TandrelAudioProcessor processor;
        processor.dbEnable->setValueNotifyingHost (saveCase.enable);
        processor.dbMain->setValueNotifyingHost (saveCase.gain);

        const auto block = saved (processor);
        EXPECT_EQ (xmlTextOf (block), declaration + juce::String (saveCase.element));
        // The length field sits at offset 4, low byte first, and covers the text alone: the block
        // less its 8 header bytes and the zero byte.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4), block.getSize() - 9);
        EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);
    }
}

// An attribute that is absent leaves its parameter alone, while one whose text is no number reads
// as 0. Numbers out of range go to the nearest end, so 2.5 becomes 1, and a gain between steps
// snaps, so 0.12345 becomes 0.123.
TEST (SavedState, RestoresAttributesByTheFrameworksRules)
{
    struct Case
    {
        const char* description;
        // In the case with bytes after the text, the element ends at byte 71 and the junk at byte
        // 77. The length field of 80 therefore covers the junk, and it is the reading of the XML
        // that has to stop at the element's end.
        juce::MemoryBlock block;
        // Compared with the raw stored value, not the on/off state: a switch saved as 0.7 comes
        // back as 0.7.
        float enableAfter;
        float gainAfter;
    };

    // Every case starts from the switch off and the gain at 0.8.
    const Case cases[] = {
        { "both values", settingsBlock ("dbEnable=\"1\" dbMain=\"0.25\""), 1.0f, 0.25f },
        { "lower-case element name", stateBlock (juce::String (declaration) + "<mypluginsettings dbEnable=\"1\" dbMain=\"0.1\"/>"), 1.0f, 0.1f },
        { "only the gain", settingsBlock ("dbMain=\"0.6\""), 0.0f, 0.6f },
        { "only the switch", settingsBlock ("dbEnable=\"1\""), 1.0f, 0.8f },
        { "neither", settingsBlock (""), 0.0f, 0.8f },
        { "gain above the range", settingsBlock ("dbEnable=\"1\" dbMain=\"2.5\""), 1.0f, 1.0f },
        { "gain below the range", settingsBlock ("dbEnable=\"1\" dbMain=\"-1\""), 1.0f, 0.0f },
        { "gain between steps", settingsBlock ("dbEnable=\"1\" dbMain=\"0.12345\""), 1.0f, 0.123f },
        { "switch stored as 0.7", settingsBlock ("dbEnable=\"0.7\" dbMain=\"0.5\""), 0.7f, 0.5f },
        { "text that is no number", settingsBlock ("dbEnable=\"on\" dbMain=\"loud\""), 0.0f, 0.0f },
        { "switch above the range", settingsBlock ("dbEnable=\"5\" dbMain=\"0.5\""), 1.0f, 0.5f },
        { "not-a-number keeps the values", settingsBlock ("dbEnable=\"nan\" dbMain=\"nan\""), 0.0f, 0.8f },
        { "exponents beyond any double", settingsBlock ("dbEnable=\"1e99999999999\" dbMain=\"5E-00099999999999\""), 1.0f, 0.0f },
        { "a long exponent that still fits", settingsBlock ("dbEnable=\"1\" dbMain=\"2500e-0000000004\""), 1.0f, 0.25f },
        { "attribute names are exact", settingsBlock ("DBENABLE=\"1\" dbmain=\"0.1\""), 0.0f, 0.8f },
        { "children and other attributes ignored",
          stateBlock (juce::String (declaration) + "<MYPLUGINSETTINGS x=\"3\" dbMain=\"0.3\"><dbEnable/></MYPLUGINSETTINGS>"), 0.0f, 0.3f },
        { "length field beyond the bytes present", stateBlock (juce::String (declaration) + "<MYPLUGINSETTINGS dbMain=\"0.2\"/>", 100000), 0.0f, 0.2f },
        { "bytes after the text ignored", stateBlock (juce::String (declaration) + "<MYPLUGINSETTINGS dbMain=\"0.2\"/>junk<x", 80), 0.0f, 0.2f },
        { "no declaration", stateBlock ("<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\"/>"), 1.0f, 0.9f },
        { "instructions before the element", stateBlock (juce::String (declaration) + "<?other?><MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.4\"/>"), 1.0f, 0.4f },
    };

    for (const auto& restoreCase : cases)
    {
        TandrelAudioProcessor processor;
        // Neither value is a default, so a parameter that keeps it was left alone and not reset.
        processor.dbEnable->setValueNotifyingHost (0.0f);
        processor.dbMain->setValueNotifyingHost (0.8f);

        restore (processor, restoreCase.block);

        EXPECT_FLOAT_EQ (processor.enableValue(), restoreCase.enableAfter) << restoreCase.description;
        EXPECT_FLOAT_EQ (processor.dbMain->get(), restoreCase.gainAfter) << restoreCase.description;
    }
}

// Hosts run in the user's locale; a saved state must read and write the same in all of them.
// Whitespace before a number is stepped over, Unicode's wide spaces included, and the
// exponent bound still holds behind it.
TEST (SavedState, NumbersReadAndWriteTheSameInEveryHostLocale)
{
    struct Case
    {
        const char* description;
        juce::String attributes;
        float gainAfter;
    };

    // Each wide space is tried both as a character reference and as raw UTF-8, which take
    // different routes through the XML reader before the number is parsed.
    const juce::String ideographicSpace = juce::String::charToString (0x3000);
    const juce::String enSpace = juce::String::charToString (0x2002);
    // The exponent 4294967295 is 2^32 - 1. Kept in 32 bits it would wrap to -1 and give 0.1, where
    // the right answer is a huge number limited to 1.
    const Case cases[] = {
        { "a plain fraction", "dbMain=\"0.25\"", 0.25f },
        { "an ideographic space as a reference, then a long exponent", "dbMain=\"&#x3000;1e4294967295\"", 1.0f },
        { "a raw ideographic space, then a long exponent", "dbMain=\"" + ideographicSpace + "1e4294967295\"", 1.0f },
        { "an en space as a reference before a fraction", "dbMain=\"&#x2002;0.75\"", 0.75f },
        { "a raw en space and a blank before a fraction", "dbMain=\"" + enSpace + " 0.5\"", 0.5f },
        { "a no-break space before a negative long exponent", "dbMain=\"&#xA0;5e-99999999999\"", 0.0f },
    };

    // Holds the block saved under the first locale in the list; the blocks of all later ones must
    // match it byte for byte.
    juce::MemoryBlock savedInC;
    for (const auto* locale : everyHostLocale)
    {
        // Lives to the end of the loop body, so that the restores and the save below both run
        // under it.
        const ScopedProcessLocale hostLocale (locale);
        for (const auto& restoreCase : cases)
        {
            TandrelAudioProcessor processor;
            processor.dbMain->setValueNotifyingHost (0.8f);
            restore (processor, settingsBlock ("dbEnable=\"1\" " + restoreCase.attributes));
            EXPECT_FLOAT_EQ (processor.dbMain->get(), restoreCase.gainAfter) << restoreCase.description << " in " << locale;
        }

        TandrelAudioProcessor processor;
        processor.dbMain->setValueNotifyingHost (0.123f);
        const auto block = saved (processor);
        // The closing quote is left out of the search because the widened float has more digits
        // after 0.123. A locale with a decimal comma would show as "0,123" and fail.
        EXPECT_TRUE (xmlTextOf (block).contains ("dbMain=\"0.123")) << xmlTextOf (block) << " in " << locale;
        if (savedInC.isEmpty())
            savedInC = block;
        EXPECT_EQ (block, savedInC) << locale;
    }
}

// glibc's UTF-8 locales count some of these as spaces and the C locale none of them beyond
// ASCII: behind every one a number reads alike everywhere.
TEST (SavedState, EveryUnicodeSpaceBeforeANumberIsSteppedOverInEveryHostLocale)
{
    // These are the 25 code points Unicode counts as white space. 0x0b and 0x0c are not characters
    // XML 1.0 allows, even as references, yet a number behind them must still be read.
    const juce::juce_wchar unicodeWhiteSpace[] = { 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680,
                                                   0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                                   0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000 };
    for (const auto* locale : everyHostLocale)
    {
        const ScopedProcessLocale hostLocale (locale);
        for (const auto space : unicodeWhiteSpace)
        {
            TandrelAudioProcessor processor;
            processor.dbMain->setValueNotifyingHost (0.8f);
            // Used twice in the value, so stepping over a single space is not enough. For 0x3000
            // the value becomes "&#x3000;&#x3000;0.25".
            const auto reference = "&#x" + juce::String::toHexString ((int) space) + ";";
            restore (processor, settingsBlock ("dbEnable=\"1\" dbMain=\"" + reference + reference + "0.25\""));
            EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.25f) << "U+" << juce::String::toHexString ((int) space) << " in " << locale;
        }
    }
}

TEST (SavedState, RestoreNotifiesTheHostOfBothParametersSwitchFirst)
{
    // The second, empty set changes neither value, and the host must still be told of both.
    for (const auto& attributes : { juce::String ("dbEnable=\"0\" dbMain=\"0.75\""), juce::String() })
    {
        TandrelAudioProcessor processor;
        ParameterRecorder recorder (processor);

        restore (processor, settingsBlock (attributes));

        const auto gainAfter = processor.getParameters()[1]->getValue();
        // Asserted, because the lines below index both entries.
        ASSERT_EQ (recorder.changes.size(), 2u) << attributes;
        EXPECT_EQ (recorder.changes[0].first, 0) << attributes;
        EXPECT_EQ (recorder.changes[1].first, 1) << attributes;
        EXPECT_FLOAT_EQ (recorder.changes[1].second, gainAfter) << attributes;
        // The comparison is also false for NaN, so a notification that carries one fails here.
        for (const auto& change : recorder.changes)
            EXPECT_TRUE (change.second >= 0.0f && change.second <= 1.0f) << attributes;
    }
}

TEST (SavedState, SwitchRestoredAsAFractionSavesAsOne)
{
    TandrelAudioProcessor processor;
    // The parameter itself keeps 0.7, as the restore cases show; the save turns it into a bit.
    restore (processor, settingsBlock ("dbEnable=\"0.7\" dbMain=\"0.5\""));
    EXPECT_TRUE (xmlTextOf (saved (processor)).contains ("dbEnable=\"1\""));
}

TEST (SavedState, RejectedBlocksChangeNothing)
{
    // Serves here only as the source of the 8-byte case, a header with no text after it.
    const auto valid = settingsBlock ("dbEnable=\"1\" dbMain=\"0.9\"");

    // Wherever these blocks carry a readable gain it is 0.9, away from the 0.3 set before each
    // restore, so even a partial restore is noticed.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> rejected {
        { "empty", juce::MemoryBlock() },
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "length field zero", stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS dbMain=\"0.9\"/>"), 0) },
        { "length field negative", stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS dbMain=\"0.9\"/>"), -5) },
        { "other magic", stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS dbMain=\"0.9\"/>"), {}, 0x21324357) },
        { "magic in the other byte order", stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS dbMain=\"0.9\"/>"), {}, 0x56433221) },
        { "unmatched quotes", stateBlock ("<MYPLUGINSETTINGS dbMain=\"0.9/>") },
        { "unmatched tags", stateBlock ("<MYPLUGINSETTINGS dbMain=\"0.9\"><x>") },
        { "not XML", stateBlock ("dbEnable=1 dbMain=0.9") },
        { "other root element", stateBlock (declaration + juce::String ("<OTHERSETTINGS dbEnable=\"1\" dbMain=\"0.9\"/>")) },
        { "two roots", stateBlock ("<A/><MYPLUGINSETTINGS dbMain=\"0.9\"/>") },
        // The framework's reader would run past the end of this text.
        { "text ending inside a UTF-8 sequence", rawStateBlock ("<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\">\xe3") },
        { "text that is not UTF-8", rawStateBlock ("<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\"/>\xff") },
        // The framework's reader would loop for ever on these, and the host with it.
        { "an instruction inside the element", stateBlock (declaration + juce::String ("<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\"><?x?>y</MYPLUGINSETTINGS>")) },
        { "an entity that brings an instruction in",
          stateBlock ("<!DOCTYPE MYPLUGINSETTINGS [<!ENTITY e \"&lt;x>&lt;?x?>y&lt;/x>\">]><MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\">&e;</MYPLUGINSETTINGS>") },
    };
    // References to what is no character; the reader would store them as broken UTF-8.
    for (const auto& reference : NoCharacterReferences::withAndWithoutTheirEnd())
    {
        // The bad reference goes into one attribute and a good number into the other. The whole
        // block must be refused: the good attribute may not be applied on its own.
        for (const char* attribute : { "dbEnable", "dbMain" })
            rejected.emplace_back (juce::String (attribute) + " = " + reference,
                                   settingsBlock (juce::String (attribute) + "=\"" + reference + "\" " + (juce::String (attribute) == "dbMain" ? "dbEnable" : "dbMain")
                                                  + "=\"0.9000000000\""));
    }
    const auto crafted = NoCharacterReferences::craftedStateBlock();
    rejected.emplace_back ("a crafted unterminated reference beyond U+10FFFF", juce::MemoryBlock (crafted.data(), crafted.size()));
    // Turns an endless loop in the reader into a failure after 60 seconds, for the whole run of
    // cases together.
    const HangWatchdog watchdog ("restoring rejected blocks", std::chrono::seconds (60));

    TandrelAudioProcessor processor;
    for (const auto& [description, block] : rejected)
    {
        // One processor serves all the cases, so both values are set again each time. The recorder
        // is made after that, or it would count these two changes as the restore's.
        processor.dbEnable->setValueNotifyingHost (0.0f);
        processor.dbMain->setValueNotifyingHost (0.3f);
        ParameterRecorder recorder (processor);

        restore (processor, block);
        // The same bytes with a negative size must be refused too, before the size is used as a
        // length. The recorder covers both calls.
        processor.setStateInformation (block.getData(), -static_cast<int> (block.getSize()));

        EXPECT_TRUE (recorder.changes.empty()) << description;
        EXPECT_EQ (processor.enableValue(), 0.0f) << description;
        EXPECT_EQ (processor.dbMain->get(), 0.3f) << description;
    }
}

// Blocks made to take the host down while a project loads: nested too deep for the reader's
// recursion, or so laden with entities that reading them costs minutes. Each restore runs in
// a process of its own, so that a crash shows as a child that died, a freeze as one that
// outlived its watchdog; a refused block changes nothing.
TEST (SavedState, BlocksMadeToCrashOrFreezeTheHostAreRefused)
{
    // In this style each child starts the test program afresh and runs this test up to its own
    // EXPECT_EXIT, instead of going on from a fork of a process that may have other threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    using XmlShapes::repeated;
    // The start tag is left open so that each case can add an attribute or close it and go on with
    // content.
    const std::string settings = "<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.9\"";
    // 1,600,000 references of five bytes each make up the 8 MB.
    const std::pair<const char*, std::string> blocks[] = {
        { "50 000 nested elements", declaration + settings + ">" + repeated ("<x>", 50000) },
        { "8 MB of entities in one attribute", declaration + settings + " pad=\"" + repeated ("&amp;", 1600000) + "\"/>" },
        { "a block of 64 KiB and one byte", declaration + settings + " pad=\"" + std::string (65536, 'x') + "\"/>" },
    };

    for (const auto& [description, text] : blocks)
    {
        const auto block = stateBlock (juce::String::fromUTF8 (text.data(), (int) text.size()));
        // The child ends with 0 if the gain is still 0.3 and with 3 if the block was applied.
        // _Exit leaves at once, without running destructors or exit handlers, so nothing in the
        // shutdown can alter the result.
        EXPECT_EXIT (
            {
                const HangWatchdog watchdog ("restoring a hostile block", std::chrono::seconds (20));
                TandrelAudioProcessor processor;
                processor.dbMain->setValueNotifyingHost (0.3f);
                restore (processor, block);
                std::_Exit (processor.dbMain->get() == 0.3f ? 0 : 3);
            },
            ::testing::ExitedWithCode (0), "")
            << description;
    }

    // The largest block the plug-in takes still loads.
    const auto padding = std::string (65536 - (size_t) juce::String (declaration).length() - settings.size() - 9, 'x');
    // The 9 taken off the padding are the characters around it: six for the space, pad= and the
    // opening quote, three for the closing quote and the end of the tag. 39 + 43 + 9 leaves 65445
    // characters of padding, 65536 in all.
    const auto largest = stateBlock (declaration + juce::String (settings) + " pad=\"" + juce::String (padding) + "\"/>");
    // Guards that sum: if the declaration or the settings change, the test would otherwise no
    // longer stand exactly on the limit.
    ASSERT_EQ (largest.getSize() - 9, 65536u);
    TandrelAudioProcessor processor;
    restore (processor, largest);
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.9f);
}

TEST (SavedState, TruncatedBlockRestoresOnlyWhatItStillHolds)
{
    // The length is cut to the bytes present, and the framework's parser reads an element
    // cut after a complete attribute. A cut inside a value is a parse error; a cut just
    // after an opening quote reads as an empty attribute, which is 0 by the framework's rule.
    TandrelAudioProcessor reference;
    // A gain with three decimals, so that a cut inside the digits would give a different number,
    // such as 0.98, which the check below does not accept.
    reference.dbMain->setValueNotifyingHost (0.987f);
    const float savedGain = reference.dbMain->get();
    const auto valid = saved (reference);

    TandrelAudioProcessor processor;
    // Tries every shorter length, from no bytes at all to all but the closing zero.
    for (size_t size = 0; size < valid.getSize(); ++size)
    {
        processor.dbEnable->setValueNotifyingHost (0.0f);
        processor.dbMain->setValueNotifyingHost (0.3f);
        const float gainBefore = processor.dbMain->get();

        restore (processor, juce::MemoryBlock (valid.getData(), size));

        // The text that is left after the cut. Cuts inside the 8-byte header would give a negative
        // length, so they count as no text.
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (valid.getData()) + 8, juce::jmax (0, (int) size - 8));
        const float gain = processor.dbMain->get();
        EXPECT_TRUE (processor.enableValue() == 0.0f || processor.enableValue() == 1.0f) << text;
        // Three outcomes are allowed: the gain from before, the complete saved gain, or 0 when the
        // text stops right after the opening quote of dbMain.
        EXPECT_TRUE (gain == gainBefore || gain == savedGain || (gain == 0.0f && text.endsWith ("dbMain=\"")))
            << text << " gave " << gain;
    }
}

TEST (SavedState, BlockWithoutItsZeroByteStillLoads)
{
    const auto valid = settingsBlock ("dbEnable=\"0\" dbMain=\"0.9\"");
    TandrelAudioProcessor processor;
    // The length field still matches the text exactly; just the terminator is gone. Both stored
    // values differ from the defaults of 1 and 0.5, so the restore must really have happened.
    restore (processor, juce::MemoryBlock (valid.getData(), valid.getSize() - 1));
    EXPECT_EQ (processor.enableValue(), 0.0f);
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.9f);
}

TEST (SavedState, RandomBytesNeverCrashAndKeepParametersInRange)
{
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 generator (1234);
    std::uniform_int_distribution<int> byte (0, 255);
    const auto valid = settingsBlock ("dbEnable=\"1\" dbMain=\"0.9\"");
    TandrelAudioProcessor processor;

    for (int round = 0; round < 2000; ++round)
    {
        // Half the rounds keep the header valid so the XML parser gets the damage.
        juce::MemoryBlock block (round % 2 == 0 ? valid : juce::MemoryBlock (static_cast<size_t> (byte (generator)), true));
        // Even rounds leave the 8 header bytes alone and replace each of the other 85 with a
        // chance of 8 in 256, fewer than three per block on average. Odd rounds fill a block of 0
        // to 255 bytes entirely with random ones.
        const int firstDamaged = round % 2 == 0 ? 8 : 0;
        for (size_t i = static_cast<size_t> (firstDamaged); i < block.getSize(); ++i)
            if (round % 2 != 0 || byte (generator) < 8)
                block[i] = static_cast<char> (byte (generator));

        processor.dbEnable->setValueNotifyingHost (1.0f);
        processor.dbMain->setValueNotifyingHost (0.5f);
        restore (processor, block);

        const float enable = processor.enableValue(), gain = processor.getParameters()[1]->getValue();
        // Damage may well change a digit and still load, so only the range is checked. NaN would
        // fail both comparisons.
        ASSERT_TRUE (enable >= 0.0f && enable <= 1.0f) << round;
        ASSERT_TRUE (gain >= 0.0f && gain <= 1.0f) << round;
    }
}

TEST (SavedState, EveryGainStepSurvivesTheTripToAnotherInstance)
{
    TandrelAudioProcessor source, destination;

    for (int step = 0; step <= 1000; ++step)
    {
        // Off at every third step, so both switch states are combined with gains across the whole
        // range.
        const bool switchOn = step % 3 != 0;
        source.dbEnable->setValueNotifyingHost (switchOn ? 1.0f : 0.0f);
        source.dbMain->setValueNotifyingHost (static_cast<float> (step) / 1000.0f);
        const auto block = saved (source);

        // The destination starts with the opposite switch and another gain. Step 500 is itself 0.5
        // and so starts from 0 instead; otherwise a restore that did nothing would pass there.
        destination.dbEnable->setValueNotifyingHost (switchOn ? 0.0f : 1.0f);
        destination.dbMain->setValueNotifyingHost (step == 500 ? 0.0f : 0.5f);
        // Restores through the program call, which must read the same block that
        // getStateInformation wrote.
        destination.setCurrentProgramStateInformation (block.getData(), static_cast<int> (block.getSize()));

        // Compared exactly: the text must carry enough digits to give back the very same float.
        // Saving again must then yield identical bytes, so repeated saving and loading does not
        // drift.
        ASSERT_EQ (destination.dbMain->get(), source.dbMain->get()) << "step " << step;
        ASSERT_EQ (destination.dbEnable->get(), switchOn) << "step " << step;
        ASSERT_EQ (saved (destination), block) << "step " << step;
    }
}
