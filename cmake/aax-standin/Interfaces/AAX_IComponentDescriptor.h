// One processing configuration of an effect, as the plug-in describes it: the fields of its
// algorithm context, its properties and its process procedure.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_IPropertyMap.h"

// The kind of each field of an algorithm context, as the host fills it.
enum AAX_EFieldKind : int32_t
{
    AAX_eFieldKind_AudioIn,          // float* const*: the input channels, then the sidechain's
    AAX_eFieldKind_AudioOut,         // float* const*: the output channels
    AAX_eFieldKind_AudioBufferLength,// int32_t*: the samples of this call
    AAX_eFieldKind_DataInPort,       // a block of the given size that packets fill
    AAX_eFieldKind_PrivateData,      // a block of the given size that the instance fills
    AAX_eFieldKind_Meters,           // float* const*: one value a meter
    AAX_eFieldKind_SideChainIn,      // int32_t*: where the sidechain channel is among the inputs
    AAX_eFieldKind_MIDINode
};

struct AAX_SFieldDescription
{
    AAX_CFieldIndex index;
    AAX_EFieldKind kind;
    uint32_t size;
};

class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t size) = 0;
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size) = 0;
    virtual AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
    virtual AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name, uint32_t channelMask) = 0;
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProcNative (AAX_CProcessProc proc, AAX_IPropertyMap* properties) = 0;

    // The procedure takes the plug-in's own context type.
    template <typename Context>
    AAX_Result AddProcessProc_Native (void (AAX_CALLBACK* proc) (Context* const[], const void* const), AAX_IPropertyMap* properties)
    {
        return AddProcessProcNative (reinterpret_cast<AAX_CProcessProc> (proc), properties);
    }

    // What a host reads back.
    virtual int32_t GetFieldCount() const = 0;
    virtual AAX_SFieldDescription GetField (int32_t index) const = 0;
    virtual int32_t GetAuxOutputCount() const = 0;
    virtual AAX_CProcessProc GetProcessProcNative() const = 0;
    virtual const AAX_IPropertyMap* GetProcessProperties() const = 0;
};
