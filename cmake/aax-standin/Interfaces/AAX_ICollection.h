// What a plug-in library describes of itself: its effects and its package.
#pragma once

#include "AAX.h"
#include "AAX_IDescriptionHost.h"
#include "AAX_IEffectDescriptor.h"

class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    // The host's answers to questions about its features; none where the host gives none.
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;

    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    virtual AAX_Result AddPackageName (const char* name) = 0;
    virtual AAX_Result SetPackageVersion (uint32_t version) = 0;

    // What a host reads back.
    virtual const char* GetManufacturerName() const = 0;
    virtual int32_t GetPackageNameCount() const = 0;
    virtual const char* GetPackageName (int32_t index) const = 0;
    virtual uint32_t GetPackageVersion() const = 0;
    virtual int32_t GetEffectCount() const = 0;
    virtual const char* GetEffectID (int32_t index) const = 0;
    virtual const AAX_IEffectDescriptor* GetEffect (int32_t index) const = 0;
};
