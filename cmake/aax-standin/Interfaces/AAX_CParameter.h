// A parameter whose value runs through a taper: the kit's implementation of AAX_IParameter.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AAX_IParameter.h"

// Keeps its value only in normalized form and reaches the real value through the taper given at
// construction. Every value set passes through the type T on its way in, so what is read back is a
// value T can hold, not always the one given. Setters only write fields: they take no lock and
// tell nobody of a change.
template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    // The taper is copied into both functions, so a temporary will do and its type stays out of
    // the class's own.
    template <typename Taper, typename Display>
    AAX_CParameter (AAX_CParamID identifier, const AAX_CString& parameterName, T defaultValue, const Taper& taper,
                    const Display&, bool isAutomatable)
        : id (identifier), name (parameterName), automatable (isAutomatable),
          toReal ([taper] (double n) { return taper.NormalizedToReal (n); }),
          toNormalized ([taper] (T real) { return taper.RealToNormalized (real); })
    {
        // Both start at the default: with a linear taper from 0 to 4, a default of 1 is stored as
        // 0.25.
        defaultNormalized = normalized = toNormalized (defaultValue);
    }

    AAX_CParamID Identifier() const override { return id.c_str(); }
    const AAX_CString& Name() const override { return name; }
    void SetName (const AAX_CString& newName) override { name = newName; }
    void AddShortenedName (const char* shortName) override { shortNames.emplace_back (shortName != nullptr ? shortName : ""); }
    int32_t GetShortenedNameCount() const override { return (int32_t) shortNames.size(); }
    const char* GetShortenedName (int32_t index) const override
    {
        // Null for an index out of range. Adding another name can move the strings, so don't keep
        // the pointer across AddShortenedName.
        return index >= 0 && index < (int32_t) shortNames.size() ? shortNames[(size_t) index].c_str() : nullptr;
    }
    bool Automatable() const override { return automatable; }

    double GetNormalizedValue() const override { return normalized; }
    // The round trip snaps to T: for an int from 0 to 3, 0.5 becomes 1.5, then 1, and is stored as
    // 0.333.
    void SetNormalizedValue (double value) override { normalized = toNormalized (toReal (value)); }
    // Takes a real value, not a normalized one.
    void SetValueWithFloat (float value) override { normalized = toNormalized ((T) value); }
    double GetNormalizedDefaultValue() const override { return defaultNormalized; }
    void SetNormalizedDefaultValue (double value) override { defaultNormalized = toNormalized (toReal (value)); }

    // Only reported; the setters don't snap to it.
    uint32_t GetNumberOfSteps() const override { return steps; }
    void SetNumberOfSteps (uint32_t newSteps) override { steps = newSteps; }
    AAX_EParameterType GetType() const override { return type; }
    void SetType (AAX_EParameterType newType) override { type = newType; }
    AAX_EParameterOrientation GetOrientation() const override { return orientation; }
    void SetOrientation (AAX_EParameterOrientation newOrientation) override { orientation = newOrientation; }

private:
    std::string id;
    AAX_CString name;
    std::vector<std::string> shortNames;
    bool automatable;
    std::function<T (double)> toReal;
    std::function<double (T)> toNormalized;
    double normalized = 0.0, defaultNormalized = 0.0;
    uint32_t steps = 0;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    AAX_EParameterOrientation orientation = 0;
};
