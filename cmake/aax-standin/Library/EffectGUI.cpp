// The kit's base of an instance's view.

#include "AAX_CEffectGUI.h"

#include "LiveObjects.h"

// Keeps the two pointers an instance's view is given, its parameters and the host's container, and
// counts itself among the live objects from construction to destruction. SetViewContainer brackets
// each change of container with DeleteViewContainer and CreateViewContainer, and the container
// queries answer from the pointer it stored.
AAX_CEffectGUI::AAX_CEffectGUI() { AAXStandIn::objectMade(); }
AAX_CEffectGUI::~AAX_CEffectGUI() { AAXStandIn::objectGone(); }

AAX_Result AAX_CEffectGUI::Initialize (AAX_IEffectParameters* parameters)
{
    if (parameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    effectParameters = parameters;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer (AAX_IViewContainer* container)
{
    // Runs while viewContainer still points to the old container, so the old content can be taken
    // down against it; a null argument therefore just closes the view.
    if (viewContainer != nullptr)
        DeleteViewContainer();
    viewContainer = container;
    if (viewContainer != nullptr)
        CreateViewContainer();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize (AAX_Point*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectGUI::ParameterUpdated (AAX_CParamID) { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::SetControlHighlightInfo (AAX_CParamID, AAX_CBoolean, AAX_EHighlightColor) { return AAX_SUCCESS; }

AAX_EViewContainer_Type AAX_CEffectGUI::GetViewContainerType() const
{
    return viewContainer != nullptr ? viewContainer->GetType() : AAX_eViewContainer_Type_NULL;
}

void* AAX_CEffectGUI::GetViewContainerPtr() const
{
    return viewContainer != nullptr ? viewContainer->GetPtr() : nullptr;
}
