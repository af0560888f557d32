// The signal path's per-sample loop, compiled once for each instruction set. The variant is
// chosen when the library loads, never on the audio thread.

#include "dsp/MixKernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
 #define TANDREL_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
 #define TANDREL_ALWAYS_INLINE __forceinline
#endif

#if defined(__GNUC__) || defined(__clang__)
 #define TANDREL_FLATTEN __attribute__ ((flatten))
#else
 #define TANDREL_FLATTEN
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define TANDREL_HAS_X86_VARIANTS 1
#else
 #define TANDREL_HAS_X86_VARIANTS 0
#endif

namespace tandrel::mix
{
namespace
{
// Adding two samples and scaling them has no multiply-add to contract, so every variant
// rounds exactly as this source reads, whatever the vector width.
template <typename SampleType>
TANDREL_ALWAYS_INLINE SampleType mixLoop (SampleType* mainChannel, const SampleType* sidechainChannel, int numSamples, double gain) noexcept
{
    SampleType peak = 0;

   #pragma omp simd reduction(max : peak)
    for (int i = 0; i < numSamples; ++i)
    {
        const auto mixed = static_cast<SampleType> ((static_cast<double> (sidechainChannel[i]) + static_cast<double> (mainChannel[i])) * gain);
        mainChannel[i] = mixed;
        peak = std::max (peak, std::abs (mixed));
    }

    return peak;
}

// A block's channels through one channel's loop, flattened into each variant's entry point
// below (the loops' instruction sets forbid plain forced inlining here): one call a block,
// whatever its layout.
template <typename SampleType, SampleType (*mixOne) (SampleType*, const SampleType*, int, double) noexcept>
Peaks<SampleType> mixEach (SampleType* left, SampleType* right, const SampleType* sidechainLeft, const SampleType* sidechainRight,
                           int numSamples, double gain) noexcept
{
    Peaks<SampleType> peaks;
    peaks.left = mixOne (left, sidechainLeft, numSamples, gain);
    if (right != nullptr)
        peaks.right = mixOne (right, sidechainRight, numSamples, gain);
    return peaks;
}

template <typename SampleType>
TANDREL_FLATTEN Peaks<SampleType> mixPlain (SampleType* left, SampleType* right, const SampleType* sidechainLeft,
                                            const SampleType* sidechainRight, int numSamples, double gain) noexcept
{
    return mixEach<SampleType, mixLoop<SampleType>> (left, right, sidechainLeft, sidechainRight, numSamples, gain);
}

#if TANDREL_HAS_X86_VARIANTS
// The wide variants spell the loop out in intrinsics: the compiler's own vectorisation of
// the peak search keeps its partial maxima in memory, which costs more than the mix itself
// on short blocks. Each lane does the scalar loop's operations in the same order: widen,
// add the sidechain to the main sample, multiply, round back. The peak takes
// max (|mixed|, peak), which keeps the peak for a NaN sample just as std::max (peak, |mixed|)
// does.

__attribute__ ((target ("avx2"))) __m256d magnitude (__m256d values) noexcept
{
    return _mm256_and_pd (values, _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff)));
}

__attribute__ ((target ("avx2"))) double horizontalMax (__m256d values) noexcept
{
    __m128d folded = _mm_max_pd (_mm256_castpd256_pd128 (values), _mm256_extractf128_pd (values, 1));
    folded = _mm_max_sd (folded, _mm_unpackhi_pd (folded, folded));
    return _mm_cvtsd_f64 (folded);
}

__attribute__ ((target ("avx2"))) __m256 magnitude (__m256 values) noexcept
{
    return _mm256_and_ps (values, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
}

// The first count lanes of a 256-bit mask, for the samples a block has after its last whole
// vector: lanes past the end are neither read nor written.
constexpr int maskLanes[16] = { -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0 };

__attribute__ ((target ("avx2"))) __m256i firstLanes (int count32) noexcept
{
    return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (maskLanes + 8 - count32));
}

// Eight single-precision samples a step, widened four at a time straight from memory. The
// peak is taken over the rounded samples: rounding never reverses the order of two
// magnitudes, so the largest rounded sample is the rounded largest one.
struct Avx2Float
{
    using Vector = __m256;
    static constexpr int lanes = 8;

    __attribute__ ((target ("avx2"))) static __m256 mix (__m128 mainLow, __m128 mainHigh, __m128 sidechainLow, __m128 sidechainHigh,
                                                         __m256d gains) noexcept
    {
        const __m256d low = _mm256_mul_pd (_mm256_add_pd (_mm256_cvtps_pd (sidechainLow), _mm256_cvtps_pd (mainLow)), gains);
        const __m256d high = _mm256_mul_pd (_mm256_add_pd (_mm256_cvtps_pd (sidechainHigh), _mm256_cvtps_pd (mainHigh)), gains);
        return _mm256_set_m128 (_mm256_cvtpd_ps (high), _mm256_cvtpd_ps (low));
    }

    __attribute__ ((target ("avx2"))) static __m256 step (float* main, const float* sidechain, __m256d gains, __m256 peaks) noexcept
    {
        const __m256 mixed = mix (_mm_loadu_ps (main), _mm_loadu_ps (main + 4), _mm_loadu_ps (sidechain), _mm_loadu_ps (sidechain + 4), gains);
        _mm256_storeu_ps (main, mixed);
        return _mm256_max_ps (magnitude (mixed), peaks);
    }

    __attribute__ ((target ("avx2"))) static __m256 lastStep (float* main, const float* sidechain, int count, __m256d gains, __m256 peaks) noexcept
    {
        const __m256i lanesToUse = firstLanes (count);
        const __m128i low = _mm256_castsi256_si128 (lanesToUse), high = _mm256_extracti128_si256 (lanesToUse, 1);
        const __m256 mixed = mix (_mm_maskload_ps (main, low), _mm_maskload_ps (main + 4, high), _mm_maskload_ps (sidechain, low),
                                  _mm_maskload_ps (sidechain + 4, high), gains);
        _mm256_maskstore_ps (main, lanesToUse, mixed);
        return _mm256_max_ps (magnitude (mixed), peaks); // unused lanes mix to 0
    }

    // Both channels' peaks folded together, interleaved so that they end side by side in the
    // lower two lanes, as the result is returned. No lane holds a NaN, so the order does not
    // matter.
    __attribute__ ((target ("avx2"))) static Peaks<float> largest (__m256 left, __m256 right) noexcept
    {
        const __m256 pairs = _mm256_max_ps (_mm256_unpacklo_ps (left, right), _mm256_unpackhi_ps (left, right));
        __m128 folded = _mm_max_ps (_mm256_castps256_ps128 (pairs), _mm256_extractf128_ps (pairs, 1));
        folded = _mm_max_ps (folded, _mm_movehl_ps (folded, folded));
        Peaks<float> peaks;
        _mm_storel_pi (reinterpret_cast<__m64*> (&peaks), folded);
        return peaks;
    }
};

struct Avx2Double
{
    using Vector = __m256d;
    static constexpr int lanes = 4;

    __attribute__ ((target ("avx2"))) static __m256d step (double* main, const double* sidechain, __m256d gains, __m256d peaks) noexcept
    {
        const __m256d mixed = _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (sidechain), _mm256_loadu_pd (main)), gains);
        _mm256_storeu_pd (main, mixed);
        return _mm256_max_pd (magnitude (mixed), peaks);
    }

    __attribute__ ((target ("avx2"))) static __m256d lastStep (double* main, const double* sidechain, int count, __m256d gains, __m256d peaks) noexcept
    {
        const __m256i lanesToUse = firstLanes (2 * count);
        const __m256d mixed = _mm256_mul_pd (_mm256_add_pd (_mm256_maskload_pd (sidechain, lanesToUse), _mm256_maskload_pd (main, lanesToUse)), gains);
        _mm256_maskstore_pd (main, lanesToUse, mixed);
        return _mm256_max_pd (magnitude (mixed), peaks);
    }

    __attribute__ ((target ("avx2"))) static Peaks<double> largest (__m256d left, __m256d right) noexcept
    {
        const __m256d pairs = _mm256_max_pd (_mm256_unpacklo_pd (left, right), _mm256_unpackhi_pd (left, right));
        const __m128d folded = _mm_max_pd (_mm256_castpd256_pd128 (pairs), _mm256_extractf128_pd (pairs, 1));
        return { _mm_cvtsd_f64 (folded), _mm_cvtsd_f64 (_mm_unpackhi_pd (folded, folded)) };
    }
};

// Both main channels in one loop, a vector of each a step, and one masked step for what is
// left: a block of any length takes whole-vector steps only, and a short block pays for one
// set-up and one reduction.
template <typename Wide, typename SampleType>
__attribute__ ((target ("avx2"))) Peaks<SampleType> mixBothAvx2 (SampleType* left, SampleType* right, const SampleType* sidechainLeft,
                                                                  const SampleType* sidechainRight, int numSamples, double gain) noexcept
{
    const __m256d gains = _mm256_set1_pd (gain);
    typename Wide::Vector leftPeaks {}, rightPeaks {};
    int i = 0;

    if (right == nullptr)
    {
        for (; i + Wide::lanes <= numSamples; i += Wide::lanes)
            leftPeaks = Wide::step (left + i, sidechainLeft + i, gains, leftPeaks);
    }
    else
    {
        for (; i + Wide::lanes <= numSamples; i += Wide::lanes)
        {
            leftPeaks = Wide::step (left + i, sidechainLeft + i, gains, leftPeaks);
            rightPeaks = Wide::step (right + i, sidechainRight + i, gains, rightPeaks);
        }
    }

    if (i < numSamples)
    {
        leftPeaks = Wide::lastStep (left + i, sidechainLeft + i, numSamples - i, gains, leftPeaks);
        if (right != nullptr)
            rightPeaks = Wide::lastStep (right + i, sidechainRight + i, numSamples - i, gains, rightPeaks);
    }

    return Wide::largest (leftPeaks, rightPeaks);
}

// The zero-masking forms with every lane selected: the plain forms of these intrinsics (and
// _mm512_reduce_max_*) start from an undefined vector, which GCC 12 reports as
// uninitialised.
__attribute__ ((target ("avx512f"))) __m256d half (__m512d values, int index) noexcept
{
    return index == 0 ? _mm512_maskz_extractf64x4_pd (0xf, values, 0) : _mm512_maskz_extractf64x4_pd (0xf, values, 1);
}

__attribute__ ((target ("avx512f"))) __m256 lowerHalf (__m512 values) noexcept { return _mm256_castpd_ps (half (_mm512_castps_pd (values), 0)); }
__attribute__ ((target ("avx512f"))) __m256 upperHalf (__m512 values) noexcept { return _mm256_castpd_ps (half (_mm512_castps_pd (values), 1)); }
__attribute__ ((target ("avx512f"))) __m256d lowerHalf (__m512d values) noexcept { return half (values, 0); }
__attribute__ ((target ("avx512f"))) __m256d upperHalf (__m512d values) noexcept { return half (values, 1); }

__attribute__ ((target ("avx512f"))) double horizontalMax (__m512d values) noexcept
{
    return horizontalMax (_mm256_max_pd (lowerHalf (values), upperHalf (values)));
}

// Sixteen single-precision samples: both halves widened, mixed and rounded back. The peak is
// kept in double precision and rounded once at the end: rounding never reverses the order of
// two magnitudes, so the largest rounded sample is the rounded largest one, and the wait for
// the result of a short block is shorter.
struct SixteenMixed
{
    __m256 low, high;
};

__attribute__ ((target ("avx512f"))) SixteenMixed mixSixteen (__m256 mainLow, __m256 mainHigh, __m256 sidechainLow, __m256 sidechainHigh,
                                                              __m512d gains, __m512d& peaks) noexcept
{
    const __m512d low = _mm512_mul_pd (_mm512_add_pd (_mm512_cvtps_pd (sidechainLow), _mm512_cvtps_pd (mainLow)), gains);
    const __m512d high = _mm512_mul_pd (_mm512_add_pd (_mm512_cvtps_pd (sidechainHigh), _mm512_cvtps_pd (mainHigh)), gains);
    peaks = _mm512_max_pd (_mm512_abs_pd (low), peaks);
    peaks = _mm512_max_pd (_mm512_abs_pd (high), peaks);
    return { _mm512_cvtpd_ps (low), _mm512_cvtpd_ps (high) };
}

// AVX-512 finishes a block with one masked vector instead of scalar code, so a block of any
// length takes whole-vector steps only.
__attribute__ ((target ("avx512f"))) float mixAvx512 (float* mainChannel, const float* sidechainChannel, int numSamples, double gain) noexcept
{
    const __m512d gains = _mm512_set1_pd (gain);
    __m512d peaks = _mm512_setzero_pd();
    int i = 0;

    for (; i + 16 <= numSamples; i += 16)
    {
        // Two half-width stores: the next block's loads of these samples wait for no shuffle.
        const auto mixed = mixSixteen (_mm256_loadu_ps (mainChannel + i), _mm256_loadu_ps (mainChannel + i + 8),
                                       _mm256_loadu_ps (sidechainChannel + i), _mm256_loadu_ps (sidechainChannel + i + 8), gains, peaks);
        _mm256_storeu_ps (mainChannel + i, mixed.low);
        _mm256_storeu_ps (mainChannel + i + 8, mixed.high);
    }

    if (i < numSamples)
    {
        // Lanes past the end read as 0 and are not written.
        const auto lanes = static_cast<__mmask16> ((1u << (numSamples - i)) - 1u);
        const __m512 main = _mm512_maskz_loadu_ps (lanes, mainChannel + i);
        const __m512 sidechain = _mm512_maskz_loadu_ps (lanes, sidechainChannel + i);
        const auto mixed = mixSixteen (lowerHalf (main), upperHalf (main), lowerHalf (sidechain), upperHalf (sidechain), gains, peaks);
        const __m512 joined = _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_castps_pd (_mm512_castps256_ps512 (mixed.low)), _mm256_castps_pd (mixed.high), 1));
        _mm512_mask_storeu_ps (mainChannel + i, lanes, joined);
    }

    return static_cast<float> (horizontalMax (peaks));
}

__attribute__ ((target ("avx512f"))) double mixAvx512 (double* mainChannel, const double* sidechainChannel, int numSamples, double gain) noexcept
{
    const __m512d gains = _mm512_set1_pd (gain);
    __m512d peaks = _mm512_setzero_pd();
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
    {
        const __m512d mixed = _mm512_mul_pd (_mm512_add_pd (_mm512_loadu_pd (sidechainChannel + i), _mm512_loadu_pd (mainChannel + i)), gains);
        _mm512_storeu_pd (mainChannel + i, mixed);
        peaks = _mm512_max_pd (_mm512_abs_pd (mixed), peaks);
    }

    if (i < numSamples)
    {
        const auto lanes = static_cast<__mmask8> ((1u << (numSamples - i)) - 1u);
        const __m512d mixed = _mm512_mul_pd (_mm512_add_pd (_mm512_maskz_loadu_pd (lanes, sidechainChannel + i),
                                                            _mm512_maskz_loadu_pd (lanes, mainChannel + i)),
                                             gains);
        _mm512_mask_storeu_pd (mainChannel + i, lanes, mixed);
        peaks = _mm512_max_pd (_mm512_abs_pd (mixed), peaks);
    }

    return horizontalMax (peaks);
}

// AVX-512 takes its two channels one after the other: its one-channel loops already end in a
// masked vector, and the call is what a short block saved.
__attribute__ ((target ("avx512f"), flatten)) Peaks<float> mixBothAvx512 (float* left, float* right, const float* sidechainLeft,
                                                                          const float* sidechainRight, int numSamples, double gain) noexcept
{
    return mixEach<float, mixAvx512> (left, right, sidechainLeft, sidechainRight, numSamples, gain);
}

__attribute__ ((target ("avx512f"), flatten)) Peaks<double> mixBothAvx512 (double* left, double* right, const double* sidechainLeft,
                                                                           const double* sidechainRight, int numSamples, double gain) noexcept
{
    return mixEach<double, mixAvx512> (left, right, sidechainLeft, sidechainRight, numSamples, gain);
}
#endif

struct Kernels
{
    Peaks<float> (*forFloat) (float*, float*, const float*, const float*, int, double) noexcept;
    Peaks<double> (*forDouble) (double*, double*, const double*, const double*, int, double) noexcept;
};

constexpr Kernels plainKernels { mixPlain<float>, mixPlain<double> };
#if TANDREL_HAS_X86_VARIANTS
constexpr Kernels avx2Kernels { mixBothAvx2<Avx2Float>, mixBothAvx2<Avx2Double> };
constexpr Kernels avx512Kernels { mixBothAvx512, mixBothAvx512 };
#endif

const Kernels& kernelsFor (Variant variant) noexcept
{
   #if TANDREL_HAS_X86_VARIANTS
    if (variant == Variant::avx512)
        return avx512Kernels;
    if (variant == Variant::avx2)
        return avx2Kernels;
   #endif
    (void) variant;
    return plainKernels;
}

bool processorRuns (Variant variant) noexcept
{
   #if TANDREL_HAS_X86_VARIANTS
    // These also check that the system saves the wider registers.
    if (variant == Variant::avx512)
        return __builtin_cpu_supports ("avx512f");
    if (variant == Variant::avx2)
        return __builtin_cpu_supports ("avx2");
   #endif
    return variant == Variant::plain;
}

struct ProcessorSupport
{
    bool avx2 = processorRuns (Variant::avx2);
    bool avx512 = processorRuns (Variant::avx512);
};

// Asked on first use, so that callers from other files' static initialisers get the answer
// too.
const ProcessorSupport& processorSupport() noexcept
{
    static const ProcessorSupport support;
    return support;
}

// Constant-initialised, so the loop is callable before any initialiser has run; the
// library's own initialiser below moves it to the fastest variant.
std::atomic<const Kernels*> activeKernels { &plainKernels };
} // namespace

Variant fastestSupportedVariant() noexcept
{
    const auto& support = processorSupport();
    return support.avx512 ? Variant::avx512 : (support.avx2 ? Variant::avx2 : Variant::plain);
}

bool isSupported (Variant variant) noexcept
{
    switch (variant)
    {
        case Variant::avx512: return processorSupport().avx512;
        case Variant::avx2: return processorSupport().avx2;
        case Variant::plain: break;
    }
    return true;
}

const char* nameOf (Variant variant) noexcept
{
    switch (variant)
    {
        case Variant::avx512: return "AVX-512";
        case Variant::avx2: return "AVX2";
        case Variant::plain: break;
    }
    return "plain";
}

Variant activeVariant() noexcept
{
   #if TANDREL_HAS_X86_VARIANTS
    const auto* kernels = activeKernels.load (std::memory_order_relaxed);
    for (const auto variant : { Variant::avx512, Variant::avx2 })
        if (kernels == &kernelsFor (variant))
            return variant;
   #endif
    return Variant::plain;
}

bool useVariant (Variant variant) noexcept
{
    if (! isSupported (variant))
        return false;

    activeKernels.store (&kernelsFor (variant), std::memory_order_relaxed);
    return true;
}

namespace
{
[[maybe_unused]] const bool fastestVariantChosen = useVariant (fastestSupportedVariant());
}

Peaks<float> mixChannels (float* left, float* right, const float* sidechainLeft, const float* sidechainRight, int numSamples, double gain) noexcept
{
    return activeKernels.load (std::memory_order_relaxed)->forFloat (left, right, sidechainLeft, sidechainRight, numSamples, gain);
}

Peaks<double> mixChannels (double* left, double* right, const double* sidechainLeft, const double* sidechainRight, int numSamples,
                           double gain) noexcept
{
    return activeKernels.load (std::memory_order_relaxed)->forDouble (left, right, sidechainLeft, sidechainRight, numSamples, gain);
}
} // namespace tandrel::mix
