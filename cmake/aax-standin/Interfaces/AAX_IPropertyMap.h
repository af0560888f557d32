// Properties of a component or a meter: numbers under property identifiers.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    // Non-zero when the map holds the property.
    virtual AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
    virtual AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) = 0;

    // What a host reads back: how many properties were added, and each in its order.
    virtual int32_t GetPropertyCount() const = 0;
    virtual AAX_EProperty GetPropertyAt (int32_t index) const = 0;
};
