// One automatable parameter of an instance, as the host sees it.
#pragma once

#include "AAX.h"
#include "AAX_CString.h"
#include "AAX_Enums.h"

// Gives one parameter's value in two scales, normalized and in its own units, with the names, step
// count, type and orientation that a host needs to show it. The setters let the plug-in adjust all
// of these after the parameter is made, except its identifier and whether it is automatable.
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    // Lent by reference: copy the text to keep it beyond the parameter.
    virtual const AAX_CString& Name() const = 0;
    virtual void SetName (const AAX_CString& name) = 0;
    virtual void AddShortenedName (const char* name) = 0;
    virtual int32_t GetShortenedNameCount() const = 0;
    virtual const char* GetShortenedName (int32_t index) const = 0;
    virtual bool Automatable() const = 0;

    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedValue (double value) = 0;
    // A value in the parameter's own units, through its taper.
    virtual void SetValueWithFloat (float value) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetNormalizedDefaultValue (double value) = 0;

    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual void SetNumberOfSteps (uint32_t steps) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual void SetType (AAX_EParameterType type) = 0;
    virtual AAX_EParameterOrientation GetOrientation() const = 0;
    virtual void SetOrientation (AAX_EParameterOrientation orientation) = 0;
};
