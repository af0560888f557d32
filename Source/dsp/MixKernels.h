#pragma once

// The per-sample loop of the signal path, in one variant per instruction set. Every variant
// computes the same thing bit for bit; they differ only in how many samples an
// instruction handles.

namespace tandrel::mix
{
enum class Variant
{
    plain,  // any processor
    avx2,   // x86-64 with AVX2
    avx512  // x86-64 with AVX-512F
};

// The variant the library chose for this processor when it loaded.
Variant fastestSupportedVariant() noexcept;
bool isSupported (Variant variant) noexcept;
const char* nameOf (Variant variant) noexcept;

// The variant in use now. Tests and benchmarks switch it to compare variants; the plug-in
// never does. Switching is a relaxed atomic store, safe while audio runs.
Variant activeVariant() noexcept;
bool useVariant (Variant variant) noexcept; // false, and no change, where unsupported

// Each main channel's new peak magnitude after a block's mix.
template <typename SampleType>
struct Peaks
{
    SampleType left = 0;
    SampleType right = 0;
};

// Writes (sidechain + main) x gain over the left main channel and, unless right is null (a
// mono block), over the right one, each with its own sidechain channel, and returns their
// new peak magnitudes (right's is 0 when it is not written). Both channels go in one call: on
// a short block the call and its set-up cost as much as the samples. The arithmetic is always
// double precision, so a single-precision channel gets the double result rounded to single
// precision. No main channel overlaps another channel.
Peaks<float> mixChannels (float* left, float* right, const float* sidechainLeft, const float* sidechainRight, int numSamples, double gain) noexcept;
Peaks<double> mixChannels (double* left, double* right, const double* sidechainLeft, const double* sidechainRight, int numSamples, double gain) noexcept;
} // namespace tandrel::mix
