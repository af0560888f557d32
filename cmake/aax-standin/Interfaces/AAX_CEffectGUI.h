// The kit's base of an instance's view: it keeps the instance and the host's container, and
// makes and deletes the view's contents as the container comes and goes.
#pragma once

#include "AAX_IEffectGUI.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI();
    ~AAX_CEffectGUI() override;

    AAX_Result Initialize (AAX_IEffectParameters* parameters) override;
    AAX_Result SetViewContainer (AAX_IViewContainer* container) override;
    AAX_Result GetViewSize (AAX_Point* size) const override;
    AAX_Result ParameterUpdated (AAX_CParamID identifier) override;
    AAX_Result SetControlHighlightInfo (AAX_CParamID identifier, AAX_CBoolean isHighlighted, AAX_EHighlightColor colour) override;

protected:
    virtual void CreateViewContents() = 0;
    virtual void CreateViewContainer() = 0;
    virtual void DeleteViewContainer() = 0;

    AAX_IEffectParameters* GetEffectParameters() const { return effectParameters; }
    AAX_IViewContainer* GetViewContainer() const { return viewContainer; }
    AAX_EViewContainer_Type GetViewContainerType() const;
    void* GetViewContainerPtr() const;

private:
    AAX_IEffectParameters* effectParameters = nullptr;
    AAX_IViewContainer* viewContainer = nullptr;
};
