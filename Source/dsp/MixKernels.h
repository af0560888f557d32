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

// Writes (sidechain + main) x gain over the main channel and returns the new peak
// magnitude. The arithmetic is always double precision, so a single-precision channel
// gets the double result rounded to single precision. Main and sidechain never overlap.
float mixChannel (float* mainChannel, const float* sidechainChannel, int numSamples, double gain) noexcept;
double mixChannel (double* mainChannel, const double* sidechainChannel, int numSamples, double gain) noexcept;
} // namespace tandrel::mix
