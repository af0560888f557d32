// One effect of a plug-in: its names, category, meters, creation procedures and components.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_IComponentDescriptor.h"
#include "AAX_IPropertyMap.h"

// Holds a plug-in's account of one effect: the plug-in fills it through the Add calls, then a host
// reads it through the Get calls. The maps and components that the New calls return stay the
// descriptor's own. A component counts for the host only once AddComponent is given it back.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    virtual AAX_Result AddName (const char* name) = 0;
    virtual AAX_Result AddCategory (uint32_t category) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    // The map must come from this descriptor's own NewPropertyMap.
    virtual AAX_Result AddMeterDescription (AAX_CTypeID meterID, const char* name, AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResourceInfo (AAX_EResourceType type, const char* info) = 0;
    virtual AAX_Result AddProcPtr (void* proc, AAX_CProcPtrID id) = 0;
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent (AAX_IComponentDescriptor* component) = 0;

    // What a host reads back.
    virtual int32_t GetNameCount() const = 0;
    virtual const char* GetName (int32_t index) const = 0;
    virtual uint32_t GetCategories() const = 0;
    virtual int32_t GetMeterCount() const = 0;
    virtual int32_t GetResourceCount() const = 0;
    // Untyped, so the caller casts the pointer to the procedure type that belongs to the id.
    virtual void* GetProcPtr (AAX_CProcPtrID id) const = 0;
    virtual int32_t GetComponentCount() const = 0;
    virtual const AAX_IComponentDescriptor* GetComponent (int32_t index) const = 0;
};
