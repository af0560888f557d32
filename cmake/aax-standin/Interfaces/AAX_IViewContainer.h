// The host's window that holds an instance's view; the host implements it.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"

// Lets a view find the window it is to open in, ask for a new size and pass parameter mouse
// gestures to the host as down, drag and up.
class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;

    virtual AAX_EViewContainer_Type GetType() const = 0;
    // Untyped; GetType tells which kind of window it is.
    virtual void* GetPtr() const = 0;
    virtual AAX_Result GetModifiers (uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize (const AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown (AAX_CParamID identifier, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag (AAX_CParamID identifier, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp (AAX_CParamID identifier, uint32_t modifiers) = 0;
};
