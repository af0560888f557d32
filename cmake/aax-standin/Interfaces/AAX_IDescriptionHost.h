// The host's side of a description: what it says of its own features.
#pragma once

#include "AAX_IFeatureInfo.h"
#include "AAX_UIDs.h"

class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;
    // The caller owns the answer; none when the host does not know the feature.
    virtual const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& feature) const = 0;
};
