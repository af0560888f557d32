#include "dsp/SignalPath.h"

#include "dsp/GainLaw.h"
#include "dsp/MixKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

SignalPath::SignalPath (std::atomic<double>& left, std::atomic<double>& right) : meterLeft (left), meterRight (right) {}

float SignalPath::gainFactorForValue (float value)
{
    // The order and precision of each step is part of the sound: ln 10 enters in single
    // precision, so a value of 0 gives the float just below 0.1 and 1 gives exactly 10.
    const float decibels = GainLaw::decibelsForValue (GainLaw::valueInUse (value));
    const float ln10 = std::log (10.0f);
    return static_cast<float> (std::exp ((static_cast<double> (decibels) / 20.0) * static_cast<double> (ln10)));
}

namespace
{
constexpr auto& bandLowerBounds = SignalPath::bandLowerBounds;

// The level in dB, rounded to single precision; anything that is not a normal number
// (silence included) counts as -160 dB.
float decibelsForLevel (float level)
{
    return static_cast<float> (std::isnormal (level) ? 20.0 * std::log10 (static_cast<double> (level)) : -160.0);
}

// The smallest level whose rounded dB value reaches each band's lower bound. Since the
// rounded dB value never falls as the level rises, comparing levels against these gives
// the same step as comparing dB values, without a logarithm on the audio thread.
std::array<float, 14> makeBandThresholds()
{
    std::array<float, 14> thresholds {};

    for (size_t band = 0; band < bandLowerBounds.size(); ++band)
    {
        const float bound = bandLowerBounds[band];
        float level = static_cast<float> (std::pow (10.0, static_cast<double> (bound) / 20.0));

        while (decibelsForLevel (level) < bound)
            level = std::nextafter (level, std::numeric_limits<float>::max());
        while (decibelsForLevel (std::nextafter (level, 0.0f)) >= bound)
            level = std::nextafter (level, 0.0f);

        thresholds[band] = level;
    }

    return thresholds;
}

std::uint32_t bitsOf (float level) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &level, sizeof bits);
    return bits;
}

// A level's cell is the top of its bit pattern: the exponent and the first three bits of the
// mantissa. Among positive floats a higher pattern is a higher level, and a cell is at most
// 1.02 dB wide.
constexpr int cellShift = 20;
constexpr float widestCell = 1.03f; // dB, a little over 20 log10 (9 / 8)
constexpr std::uint32_t cellOfPowerOfTwo (int exponent) { return static_cast<std::uint32_t> (127 + exponent) << (23 - cellShift); }

constexpr float narrowestBand()
{
    float narrowest = bandLowerBounds[1] - bandLowerBounds[0];
    for (size_t band = 1; band + 1 < bandLowerBounds.size(); ++band)
        narrowest = std::min (narrowest, bandLowerBounds[band + 1] - bandLowerBounds[band]);
    return narrowest;
}
static_assert (narrowestBand() > widestCell, "a cell must hold at most one band's lower edge");

// The meter step of every cell from 2^-9 (-54 dB) to 2^4 (+24 dB): the step below the band
// edge inside the cell and the step from it on (the same where no edge lies inside). Quieter
// levels share the first cell's step, louder ones the last's. A step then costs one
// comparison of bit patterns, in integer registers: the meters come last in a block, and on
// a short block the wait for them is much of what it costs.
class MeterCells
{
public:
    explicit MeterCells (const std::array<float, 14>& thresholds)
    {
        for (std::uint32_t cell = firstCell; cell <= lastCell; ++cell)
        {
            const std::uint32_t lowestBits = cell << cellShift;
            int lowestStep = 1;
            std::uint32_t edgeBits = ~0u; // never reached: no edge inside
            for (const float threshold : thresholds)
            {
                if (bitsOf (threshold) <= lowestBits)
                    ++lowestStep;
                else if (bitsOf (threshold) >> cellShift == cell)
                    edgeBits = bitsOf (threshold);
            }
            cells[cell - firstCell] = { edgeBits, patternOf (lowestStep), patternOf (lowestStep + 1) };
        }
    }

    double stepOf (float level) const noexcept
    {
        // Infinities, NaN and negative levels (the sign bit) read as silence, as zero and
        // subnormal levels do through the first cell.
        const auto bits = bitsOf (level);
        if (bits >= bitsOf (std::numeric_limits<float>::infinity()))
            return 1.0;

        const auto& cell = cells[std::clamp (bits >> cellShift, firstCell, lastCell) - firstCell];
        const std::uint64_t pattern = bits >= cell.edgeBits ? cell.fromEdge : cell.belowEdge;
        double step;
        std::memcpy (&step, &pattern, sizeof step);
        return step;
    }

private:
    struct Cell
    {
        std::uint32_t edgeBits;
        std::uint64_t belowEdge, fromEdge; // the steps' bit patterns
    };

    static std::uint64_t patternOf (int step) noexcept
    {
        const auto value = static_cast<double> (step);
        std::uint64_t pattern;
        std::memcpy (&pattern, &value, sizeof pattern);
        return pattern;
    }

    static constexpr float decibelsPerOctave = 6.0206f;
    static constexpr int lowestOctave = -9, highestOctave = 4;
    static_assert (bandLowerBounds.front() > static_cast<float> (lowestOctave) * decibelsPerOctave + widestCell
                       && bandLowerBounds.back() < static_cast<float> (highestOctave) * decibelsPerOctave,
                   "every band edge lies above the first cell and below the last");

    static constexpr std::uint32_t firstCell = cellOfPowerOfTwo (lowestOctave);
    static constexpr std::uint32_t lastCell = cellOfPowerOfTwo (highestOctave);
    std::array<Cell, lastCell - firstCell + 1> cells {};
};

const MeterCells meterCells { makeBandThresholds() };
} // namespace

double SignalPath::meterStepForLevel (float level)
{
    return meterCells.stepOf (level);
}

inline double SignalPath::gainFactorFor (float storedValue) noexcept
{
    const float value = GainLaw::valueInUse (storedValue);
    if (value != lastGainValue)
        keepGainFactorFor (value);
    return lastGainFactor;
}

// Both precisions share one body, so the single-precision entry point needs no temporary
// double buffer on the audio thread and still gives the double result rounded.
template <typename SampleType>
void SignalPath::process (juce::AudioBuffer<SampleType>& buffer, Channels channels, bool enabled,
                          const juce::AudioParameterFloat& gainParameter) noexcept
{
    const int numSamples = buffer.getNumSamples();

    for (int channel = channels.totalInputs; channel < channels.totalOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    meterLeft.store (0.0, std::memory_order_relaxed);
    meterRight.store (0.0, std::memory_order_relaxed);

    // The buffer holds the main bus's channels first and the sidechain's right after them:
    // the same channels getBusBuffer's views refer to, without building two views a block.
    SampleType* const* const data = channels.main > 0 ? buffer.getArrayOfWritePointers() : nullptr;

    if (! enabled)
        return;

    const double gain = gainFactorFor (gainParameter.get());

    if (data == nullptr || channels.sidechain < 1)
        return;

    // In a mono block only channel 0 is written, and both meters show it.
    const bool stereo = channels.main >= 2 && channels.totalOutputs >= 2;
    SampleType* const left = data[0];
    SampleType* const right = stereo ? data[1] : nullptr;
    const SampleType* const sidechainLeft = data[channels.main];
    const SampleType* const sidechainRight = channels.sidechain >= 2 ? data[channels.main + 1] : sidechainLeft;

    if (left == nullptr || (stereo && right == nullptr) || sidechainLeft == nullptr || sidechainRight == nullptr)
        return;

    const auto peaks = tandrel::mix::mixChannels (left, right, sidechainLeft, sidechainRight, numSamples, gain);
    const double leftStep = meterCells.stepOf (static_cast<float> (peaks.left));
    meterLeft.store (leftStep, std::memory_order_relaxed);
    meterRight.store (stereo ? meterCells.stepOf (static_cast<float> (peaks.right)) : leftStep, std::memory_order_relaxed);
}

template void SignalPath::process (juce::AudioBuffer<float>&, Channels, bool, const juce::AudioParameterFloat&) noexcept;
template void SignalPath::process (juce::AudioBuffer<double>&, Channels, bool, const juce::AudioParameterFloat&) noexcept;

// The factor is a pure function of the parameter's value, so the last one is kept and the
// exp and log run only when the value changes. Equal values give equal factors (0 and -0
// included), and a value that is no number is kept as the default it counts as, so this is
// bit for bit what computing it every block would give. Only the audio thread touches the pair.
void SignalPath::keepGainFactorFor (float value) noexcept
{
    lastGainValue = value;
    lastGainFactor = static_cast<double> (gainFactorForValue (value));
}
