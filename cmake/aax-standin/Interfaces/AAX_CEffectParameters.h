// The kit's base of an instance's data model: its parameters kept in a manager, the bypass
// parameter's identifier, no chunks of its own.
#pragma once

#include <memory>

#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterManager.h"
#include "AAX_IEffectParameters.h"
#include "AAX_ITransport.h"

// Answers the host's calls on an instance's data model, so a subclass overrides only what differs.
// Initialize comes first: it takes the controller, then calls EffectInit, where a subclass can
// fill the parameter manager and the packet dispatcher. Queries write their answer through a
// pointer argument and return an AAX_Result, so a caller checks the result before reading the
// answer.
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;

    AAX_Result Initialize (AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    // Called by Initialize once the controller is there.
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    AAX_Result GetNumberOfParameters (int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex (int32_t index, AAX_IString* identifier) const override;
    AAX_Result GetParameterName (AAX_CParamID identifier, AAX_IString* name) const override;
    AAX_Result GetParameterNameOfLength (AAX_CParamID identifier, AAX_IString* name, int32_t maxLength) const override;
    AAX_Result GetParameterNumberOfSteps (AAX_CParamID identifier, int32_t* steps) const override;
    AAX_Result GetParameterType (AAX_CParamID identifier, AAX_EParameterType* type) const override;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID identifier, double* value) const override;
    AAX_Result SetParameterNormalizedValue (AAX_CParamID identifier, double value) override;
    // The argument is a step from the present value, not a new one: from 0.4, a delta of 0.1 aims
    // at 0.5.
    AAX_Result SetParameterNormalizedRelative (AAX_CParamID identifier, double delta) override;
    // Carries the source with the value, so an override can tell a restored chunk from a moved
    // parameter.
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID identifier, double value, AAX_EUpdateSource source) override;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterStringFromValue (AAX_CParamID identifier, double value, AAX_IString* text, int32_t maxLength) const override;
    AAX_Result GetParameterValueFromString (AAX_CParamID identifier, double* value, const AAX_IString& text) const override;

    // These five calls belong together: an override that keeps state must report the same chunks
    // through count, identifier, size, read and write. The caller provides the chunk's memory, and
    // fData is declared with one byte only, so GetChunkSize must cover everything GetChunk writes.
    AAX_Result GetNumberOfChunks (int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;

    AAX_Result GetNumberOfChanges (int32_t* changes) const override;
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) const override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) override;

    AAX_Result GetCurveData (AAX_CTypeID curveType, const float* values, uint32_t count, float* results) const override;
    AAX_Result GetCurveDataMeterIds (AAX_CTypeID curveType, uint32_t* xMeterID, uint32_t* yMeterID) const override;
    AAX_Result GetCurveDataDisplayRange (AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin, float* yMax) const override;

    // A control's gesture: the host holds the parameter's automation while touched.
    AAX_Result TouchParameter (AAX_CParamID identifier);
    // Ends what TouchParameter began; without it the host would go on holding the automation.
    AAX_Result ReleaseParameter (AAX_CParamID identifier);

protected:
    // Null until Initialize has run, so a subclass's constructor can't use it.
    AAX_IController* Controller() const { return controller; }
    const AAX_ITransport* Transport() const { return transport.get(); }

    AAX_CParameterManager mParameterManager;
    // Holds identifiers, not parameters: removing parameters from the manager leaves their packets
    // here until Clear.
    AAX_CPacketDispatcher mPacketDispatcher;
    int32_t mNumPlugInChanges = 0;

private:
    AAX_IController* controller = nullptr;
    std::unique_ptr<AAX_ITransport> transport;
};
