// A straight line between the parameter's real minimum and maximum (0 and 1 unless given).
#pragma once

#include <algorithm>

template <typename T, int RealPrecision = 0>
class AAX_CLinearTaperDelegate
{
public:
    explicit AAX_CLinearTaperDelegate (T minimum = T (0), T maximum = T (1)) : minValue (minimum), maxValue (maximum) {}

    T NormalizedToReal (double normalized) const
    {
        return (T) (minValue + std::clamp (normalized, 0.0, 1.0) * (double) (maxValue - minValue));
    }

    double RealToNormalized (T real) const
    {
        return maxValue == minValue ? 0.0 : std::clamp ((double) (real - minValue) / (double) (maxValue - minValue), 0.0, 1.0);
    }

private:
    T minValue, maxValue;
};
