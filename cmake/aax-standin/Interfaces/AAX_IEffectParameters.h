// An instance's data model, as its host drives it: parameters, chunks, the algorithm context's
// private data and notifications.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"
#include "AAX_IController.h"
#include "AAX_IString.h"

// The identifier hosts know the master bypass parameter by.
constexpr AAX_CParamID cDefaultMasterBypassID = "MasterBypassID";

class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    // The host's controller stays valid until Uninitialize.
    virtual AAX_Result Initialize (AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;

    virtual AAX_Result GetNumberOfParameters (int32_t* count) const = 0;
    virtual AAX_Result GetParameterIDFromIndex (int32_t index, AAX_IString* identifier) const = 0;
    virtual AAX_Result GetParameterName (AAX_CParamID identifier, AAX_IString* name) const = 0;
    virtual AAX_Result GetParameterNameOfLength (AAX_CParamID identifier, AAX_IString* name, int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps (AAX_CParamID identifier, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterType (AAX_CParamID identifier, AAX_EParameterType* type) const = 0;
    virtual AAX_Result GetParameterNormalizedValue (AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result SetParameterNormalizedValue (AAX_CParamID identifier, double value) = 0;
    virtual AAX_Result SetParameterNormalizedRelative (AAX_CParamID identifier, double delta) = 0;
    virtual AAX_Result UpdateParameterNormalizedValue (AAX_CParamID identifier, double value, AAX_EUpdateSource source) = 0;
    virtual AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result GetParameterStringFromValue (AAX_CParamID identifier, double value, AAX_IString* text, int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterValueFromString (AAX_CParamID identifier, double* value, const AAX_IString& text) const = 0;

    virtual AAX_Result GetNumberOfChunks (int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;

    // Changes since the instance was made, for the host's "modified" mark.
    virtual AAX_Result GetNumberOfChanges (int32_t* changes) const = 0;

    // Fills a private-data field of the algorithm context before its first use.
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) const = 0;
    // Posts the packets of the parameters that feed data-in ports.
    virtual AAX_Result GenerateCoefficients() = 0;

    virtual AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) = 0;

    virtual AAX_Result GetCurveData (AAX_CTypeID curveType, const float* values, uint32_t count, float* results) const = 0;
    virtual AAX_Result GetCurveDataMeterIds (AAX_CTypeID curveType, uint32_t* xMeterID, uint32_t* yMeterID) const = 0;
    virtual AAX_Result GetCurveDataDisplayRange (AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin, float* yMax) const = 0;
};
