// An instance's view, as its host opens and closes it.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_IEffectParameters.h"
#include "AAX_IViewContainer.h"

class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;

    // The instance whose view this is; it outlives the view.
    virtual AAX_Result Initialize (AAX_IEffectParameters* parameters) = 0;
    // A container opens the view in it; none closes it.
    virtual AAX_Result SetViewContainer (AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize (AAX_Point* size) const = 0;
    virtual AAX_Result ParameterUpdated (AAX_CParamID identifier) = 0;
    virtual AAX_Result SetControlHighlightInfo (AAX_CParamID identifier, AAX_CBoolean isHighlighted, AAX_EHighlightColor colour) = 0;
};
