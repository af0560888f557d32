// tandrel-render: the plug-in's processor over audio files, from the command line.

#include "Renderer.h"

#include "dsp/GainLaw.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr const char* usage =
    "usage: tandrel-render --main FILE --sidechain FILE --out FILE [options]\n"
    "       tandrel-render --demo FOLDER\n"
    "\n"
    "  --main FILE        the track's own signal (WAV, FLAC or AIFF; mono or stereo)\n"
    "  --sidechain FILE   the signal mixed in (mono or stereo; silence after its end)\n"
    "  --out FILE         the mix, written as .wav, .flac or .aiff\n"
    "  --gain-db DB       gain from -20 to +20 dB (default 0)\n"
    "  --gain-value V     the same gain as the parameter's value, 0 to 1\n"
    "  --switch on|off    the enable switch (default on)\n"
    "  --state FILE       settings from a saved state block (\"VC2!\") instead of options;\n"
    "                     options given as well override it\n"
    "  --block N          block size in samples (default 512)\n"
    "  --format F         output samples: 16, 24 (default) or 32f (float, WAV only)\n"
    "  --demo FOLDER      writes demo signals into FOLDER and renders them\n";

// Prints one message to standard error and hands the exit code back, so a caller can stop with a
// single return statement. run passes 2 for a mistake on the command line and leaves the default 1
// for work that failed, such as an unreadable file.
int fail (const juce::String& message, int code = 1)
{
    std::cerr << "tandrel-render: " << message << std::endl;
    return code;
}

// Zero is tested first because it has no finite value in decibels. A peak of 0.5 comes out as
// "-6.02 dBFS", and anything below -200 dB is shown as -200.
juce::String decibels (double level)
{
    return level > 0.0 ? juce::String (juce::Decibels::gainToDecibels (level, -200.0), 2) + " dBFS" : juce::String ("silent");
}

// Takes only the file name from the settings. Gain, switch, rate and length come from the report,
// which holds what the render really used, including values that a state file set.
void printReport (const OfflineRender::Settings& settings, const OfflineRender::Report& report)
{
    std::cout << "Wrote " << settings.outputFile.getFullPathName() << ": " << report.sampleRate << " Hz, "
              << report.lengthInSamples << " samples ("
              << juce::String (report.lengthInSamples / report.sampleRate, 2) << " s), gain "
              << juce::String (GainLaw::decibelsForValue (report.gainValue), 1) << " dB, switch " << (report.enabled ? "on" : "off") << "\n";

    // Two names are enough because render accepts no more than two main channels; a single channel
    // is printed as "mono" instead.
    const char* names[] = { "left", "right" };
    for (size_t channel = 0; channel < report.channels.size(); ++channel)
    {
        const auto& channelReport = report.channels[channel];
        std::cout << (report.channels.size() == 1 ? "mono" : names[channel]) << ": peak " << decibels (channelReport.peak)
                  << "; blocks per meter step:\n";

        // Starting at 1 keeps the division below valid when every step count is zero, as after an
        // empty input file.
        juce::int64 most = 1;
        for (auto count : channelReport.steps)
            most = std::max (most, count);

        for (size_t step = 0; step < channelReport.steps.size(); ++step)
        {
            if (channelReport.steps[step] == 0)
                continue;
            // The fullest step gets 40 marks and the others are scaled to it. Rounding up keeps
            // rare steps visible: with a highest count of 300, a step seen once gives 0.13 and
            // still draws one mark.
            const auto bar = (int) std::ceil (40.0 * (double) channelReport.steps[step] / (double) most);
            std::cout << "  " << (step == 0 ? juce::String ("off") : juce::String (step)).paddedLeft (' ', 3) << " "
                      << juce::String::repeatedString ("#", bar).paddedRight (' ', 40) << " " << channelReport.steps[step] << "\n";
        }
    }
}

// A bar on the terminal for renders long enough to wait for.
std::function<void (double)> progressBarFor (const juce::File& mainFile)
{
    // With standard error sent to a file or pipe the result is an empty function, which render
    // tests for before calling.
    if (! isatty (STDERR_FILENO))
        return {};

    // The percentage last drawn lives inside the closure, hence mutable. It starts at -1 so that a
    // first call at 0 percent is drawn too, and later calls within the same percent print nothing.
    return [name = mainFile.getFileName(), shown = -1] (double fraction) mutable
    {
        const int percent = (int) (fraction * 100.0);
        if (percent == shown)
            return;
        shown = percent;
        // The bar is 25 characters wide, one mark for every full 4 percent, so 50 percent shows
        // 12. The carriage return redraws it in place, and at 100 percent the line is erased so
        // the report starts on a clean one.
        std::cerr << "\r" << name << " [" << juce::String::repeatedString ("#", percent / 4).paddedRight ('.', 25) << "] "
                  << percent << "%" << (percent == 100 ? "\r\033[K" : "") << std::flush;
    };
}

// Reads the options in pairs of name and value, then renders once. Nothing is written to disk
// until the whole command line has been accepted, and a repeated option replaces its earlier
// value.
int run (const juce::StringArray& arguments)
{
    OfflineRender::Settings settings;
    juce::File demoFolder;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        // Handled before the check for a value, since help is the one option that stands alone.
        if (option == "--help" || option == "-h")
        {
            std::cout << usage;
            return 0;
        }
        if (i + 1 >= arguments.size())
            return fail ("missing value after " + option + "\n" + usage, 2);

        // Advancing the index here consumes the value, so the loop's own step lands on the next
        // option name.
        const auto value = arguments[++i];
        // A relative path is resolved against the working directory and an absolute one is kept.
        // This is worked out for every option, but only those naming a file or folder use it.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);

        if (option == "--main")
            settings.mainFile = file;
        else if (option == "--sidechain")
            settings.sidechainFile = file;
        else if (option == "--out")
            settings.outputFile = file;
        else if (option == "--state")
            settings.stateFile = file;
        else if (option == "--demo")
            demoFolder = file;
        else if (option == "--gain-db" || option == "--gain-value")
        {
            // Text that is no number converts to 0, which would pass as a valid gain, so the
            // characters are checked as well. Exponent forms such as 1e1 are refused because of
            // the letter.
            const auto number = value.getDoubleValue();
            if (! value.trim().containsOnly ("+-.0123456789") || value.trim().isEmpty())
                return fail ("not a number: " + value, 2);
            // Both gain options end up as the same 0 to 1 parameter value, so the later one on the
            // command line wins. An empty optional marks a number out of range.
            settings.gainValue = option == "--gain-db" ? OfflineRender::gainValueForDecibels (number)
                                 : (number >= 0.0 && number <= 1.0 ? std::optional<float> ((float) number) : std::nullopt);
            if (! settings.gainValue)
                return fail (option == "--gain-db" ? "the gain must be between -20 and +20 dB" : "the gain value must be between 0 and 1", 2);
        }
        else if (option == "--switch")
        {
            if (value != "on" && value != "off")
                return fail ("--switch takes on or off", 2);
            // Assigned only when the option is given; otherwise render leaves the switch as the
            // state file or the processor's default has it.
            settings.enabled = value == "on";
        }
        else if (option == "--block")
        {
            // Anything with a character other than a digit, a minus sign included, becomes 0 and
            // is caught by the range check below.
            settings.blockSize = value.containsOnly ("0123456789") ? value.getIntValue() : 0;
            if (settings.blockSize < 1 || settings.blockSize > 65536)
                return fail ("the block size must be between 1 and 65536 samples", 2);
        }
        else if (option == "--format")
        {
            if (value == "16")        settings.sampleFormat = OfflineRender::SampleFormat::int16;
            else if (value == "24")   settings.sampleFormat = OfflineRender::SampleFormat::int24;
            else if (value == "32f")  settings.sampleFormat = OfflineRender::SampleFormat::float32;
            else return fail ("--format takes 16, 24 or 32f", 2);
        }
        else
            return fail ("unknown option " + option + "\n" + usage, 2);
    }

    // Demo mode replaces all three file names, even ones given as options. Gain, switch, state,
    // block size and format still apply to the demo render.
    if (demoFolder != juce::File())
    {
        if (! demoFolder.createDirectory())
            return fail ("cannot make the folder " + demoFolder.getFullPathName());
        settings.mainFile = demoFolder.getChildFile ("demo-main.wav");
        settings.sidechainFile = demoFolder.getChildFile ("demo-sidechain.wav");
        settings.outputFile = demoFolder.getChildFile ("demo-mix.wav");
        if (auto written = OfflineRender::writeDemoSignals (settings.mainFile, settings.sidechainFile); written.failed())
            return fail (written.getErrorMessage());
        std::cout << "Demo signals: " << settings.mainFile.getFullPathName() << " (main), "
                  << settings.sidechainFile.getFullPathName() << " (sidechain)\n";
    }
    else if (settings.mainFile == juce::File() || settings.sidechainFile == juce::File() || settings.outputFile == juce::File())
        return fail (juce::String ("--main, --sidechain and --out are all needed\n") + usage, 2);

    OfflineRender::Report report;
    if (auto rendered = OfflineRender::render (settings, report, progressBarFor (settings.mainFile)); rendered.failed())
        return fail (rendered.getErrorMessage());

    // Reached only after render has succeeded, so the output file is in place when "Wrote" is
    // printed.
    printReport (settings, report);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // A file tool has no business reporting to the vendor: the processor's background
    // tasks are pointed at a closed local port unless the user chose a server.
    setenv ("TANDREL_VENDOR_URL", "http://127.0.0.1:1", 0);

    // JUCE's message system must exist before the processor is created and outlast it. The
    // processor lives inside render, so it is gone before this object is destroyed at the end of
    // main.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;
    // Skips the program's own name and decodes as UTF-8, so file names beyond ASCII survive.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}
