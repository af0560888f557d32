// How far a host supports one feature.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_IPropertyMap.h"

class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;
    virtual AAX_Result SupportLevel (AAX_ESupportLevel& level) const = 0;
    // The caller owns the answer.
    virtual const AAX_IPropertyMap* AcquireProperties() const = 0;
};
