// How a number parameter is shown. The framework's wrapper answers every text question itself,
// so the kit never formats with it: it names the precision only.
#pragma once

template <typename T, int Precision = 2>
class AAX_CNumberDisplayDelegate
{
public:
    static constexpr int precision = Precision;
};
