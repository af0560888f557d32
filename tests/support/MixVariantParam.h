/*
 * Runs one test body for several mix loops: the value list supplies the parameters, the name
 * function labels each run, and the macro switches the variant on inside the body. The switch
 * outlives the object that makes it, so the guard's destructor must put the earlier variant back
 * for later tests.
 */
#pragma once

#include "dsp/MixKernels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace tandrel::mix
{
inline void PrintTo (Variant variant, std::ostream* stream) { *stream << nameOf (variant); }
} // namespace tandrel::mix

// Runs a parameterised test with one mix-loop variant switched on, and skips it where the
// processor lacks that variant's instructions.
class ScopedMixVariant
{
public:
    explicit ScopedMixVariant (tandrel::mix::Variant variant)
        : previous (tandrel::mix::activeVariant()),
          switched (tandrel::mix::useVariant (variant))
    {
    }

    ~ScopedMixVariant() { tandrel::mix::useVariant (previous); }

    bool active() const noexcept { return switched; }

private:
    // Stays declared before switched: members initialise in this order, and activeVariant must be
    // read before useVariant changes it.
    tandrel::mix::Variant previous;
    bool switched;
};

// The variants this architecture compiles.
#if defined(__x86_64__) || defined(__i386__)
inline const auto allMixVariants = ::testing::Values (tandrel::mix::Variant::plain,
                                                      tandrel::mix::Variant::avx2,
                                                      tandrel::mix::Variant::avx512);
#else
inline const auto allMixVariants = ::testing::Values (tandrel::mix::Variant::plain);
#endif

inline std::string mixVariantName (const ::testing::TestParamInfo<tandrel::mix::Variant>& info)
{
    std::string name;
    for (const char c : std::string (tandrel::mix::nameOf (info.param)))
        if (std::isalnum (static_cast<unsigned char> (c)))
            name += c;
    return name;
}

// Belongs directly in a test body, since GTEST_SKIP returns from the enclosing function. It
// declares a fixed-name local, so one use per scope.
#define TANDREL_USE_MIX_VARIANT(variant)                                                      \
    const ScopedMixVariant scopedMixVariant (variant);                                        \
    if (! scopedMixVariant.active())                                                          \
        GTEST_SKIP() << tandrel::mix::nameOf (variant) << " is not available on this processor";
