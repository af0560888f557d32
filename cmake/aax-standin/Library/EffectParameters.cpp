// The kit's base of an instance's data model, its parameter manager and packet dispatcher.

#include "AAX_CEffectParameters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "LiveObjects.h"

namespace
{
// A host that tells the plug-in nothing of its transport: every question goes unanswered.
class NoTransport final : public AAX_ITransport
{
public:
    // Like the other queries here, it returns the error without writing its out-parameters, so a
    // caller must check the result before reading them.
    AAX_Result GetCurrentTempo (double*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetCurrentMeter (int32_t*, int32_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result IsTransportPlaying (bool*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetTimelineSelectionStartPosition (int64_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetCurrentNativeSampleLocation (int64_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetCustomTickPosition (int64_t*, int64_t) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetCurrentTickPosition (int64_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetCurrentLoopPosition (bool*, int64_t*, int64_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetTimeCodeInfo (AAX_EFrameRate*, int32_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetBarBeatPosition (int32_t*, int32_t*, int64_t*, int64_t) const override { return AAX_ERROR_UNIMPLEMENTED; }
};

// One answer about the parameter `identifier`, read into `answer`.
template <typename Answer, typename Read>
AAX_Result answerFor (const AAX_CParameterManager& parameters, AAX_CParamID identifier, Answer* answer, Read read)
{
    // An unknown identifier and a null answer give the same error. read runs only once both
    // pointers are known to be good, so the lambdas passed in below dereference them without a
    // check, and a failed call leaves the answer as it was.
    const auto* parameter = parameters.GetParameterByID (identifier);
    if (parameter == nullptr || answer == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    read (*parameter, *answer);
    return AAX_SUCCESS;
}
} // namespace

void AAX_CParameterManager::AddParameter (AAX_IParameter* parameter)
{
    // The list takes ownership of the raw pointer here, so the caller must not delete it. Null is
    // ignored, and a repeated identifier is not refused: the later parameter can be reached by
    // index, but a lookup by identifier stops at the first.
    if (parameter != nullptr)
        parameters.emplace_back (parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID (AAX_CParamID identifier) const
{
    // Compares the text, not the pointer, so an identifier held in a host's own buffer matches
    // too. The search is linear and exact in case, and a null identifier finds nothing.
    if (identifier != nullptr)
        for (const auto& parameter : parameters)
            if (std::strcmp (parameter->Identifier(), identifier) == 0)
                return parameter.get();
    return nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameter (int32_t index) const
{
    // The sign is tested before the cast, since -1 as a size_t would become a huge index. With
    // three parameters, 0 to 2 are found and 3 gives null.
    return index >= 0 && index < NumParameters() ? parameters[(size_t) index].get() : nullptr;
}

void AAX_CPacketDispatcher::RegisterPacket (AAX_CParamID identifier, AAX_CFieldIndex field)
{
    // Whether such a parameter exists is not checked here, as Dispatch looks it up anew each time.
    // Packets may thus be registered before their parameters are added.
    if (identifier != nullptr)
        packets.push_back ({ identifier, field });
}

AAX_Result AAX_CPacketDispatcher::Dispatch (const AAX_CParameterManager& parameters, AAX_IController& controller) const
{
    // Packets go out in the order they were registered. One whose parameter is not found is
    // skipped without an error, and the first post that fails ends the run with its result,
    // leaving the later packets unsent.
    for (const auto& packet : packets)
        if (const auto* parameter = parameters.GetParameterByID (packet.identifier.c_str()))
        {
            // Each packet carries an on/off state as a four-byte integer: a normalized 0.49 is
            // posted as 0, and 0.5 as 1.
            const int32_t value = parameter->GetNormalizedValue() >= 0.5 ? 1 : 0;
            // value is a local of this one pass, so the controller has to take its bytes before
            // PostPacket returns.
            if (const auto result = controller.PostPacket (packet.field, &value, sizeof (value)); result != AAX_SUCCESS)
                return result;
        }
    return AAX_SUCCESS;
}

// The transport is there from construction on, so code that asks it gets an error result rather
// than meeting a null pointer.
AAX_CEffectParameters::AAX_CEffectParameters() : transport (std::make_unique<NoTransport>())
{
    AAXStandIn::objectMade();
}

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    AAXStandIn::objectGone();
}

AAX_Result AAX_CEffectParameters::Initialize (AAX_IController* hostController)
{
    if (hostController == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Stored before EffectInit runs, so that the plug-in's own set-up can already use the
    // controller. The result of EffectInit becomes the result of Initialize; if it fails, the
    // controller stays set until Uninitialize.
    controller = hostController;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Undoes what Initialize and EffectInit built up. With the controller cleared, a later
    // GenerateCoefficients returns an error instead of posting through a stale pointer. The change
    // counter and the transport are left alone.
    mPacketDispatcher.Clear();
    mParameterManager.RemoveAllParameters();
    controller = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters (int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex (int32_t index, AAX_IString* identifier) const
{
    const auto* parameter = mParameterManager.GetParameter (index);
    // GetParameter has already turned an index out of range into null, so a bad index and a
    // missing string end in the same error.
    if (parameter == nullptr || identifier == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    identifier->Set (parameter->Identifier());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName (AAX_CParamID identifier, AAX_IString* name) const
{
    return answerFor (mParameterManager, identifier, name, [] (const AAX_IParameter& p, AAX_IString& n) { n.Set (p.Name().Get()); });
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength (AAX_CParamID identifier, AAX_IString* name, int32_t maxLength) const
{
    // A negative length is raised to 0 and gives an empty name; cast as it is, -1 would become a
    // huge count and let the whole name through. With a length of 4, "Enable" becomes "Enab", and
    // a name shorter than the limit is kept whole.
    return answerFor (mParameterManager, identifier, name, [maxLength] (const AAX_IParameter& p, AAX_IString& n)
                      { n.Set (std::string (p.Name().Get()).substr (0, (size_t) std::max (maxLength, 0)).c_str()); });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps (AAX_CParamID identifier, int32_t* steps) const
{
    return answerFor (mParameterManager, identifier, steps, [] (const AAX_IParameter& p, int32_t& s) { s = (int32_t) p.GetNumberOfSteps(); });
}

AAX_Result AAX_CEffectParameters::GetParameterType (AAX_CParamID identifier, AAX_EParameterType* type) const
{
    return answerFor (mParameterManager, identifier, type, [] (const AAX_IParameter& p, AAX_EParameterType& t) { t = p.GetType(); });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue (AAX_CParamID identifier, double* value) const
{
    return answerFor (mParameterManager, identifier, value, [] (const AAX_IParameter& p, double& v) { v = p.GetNormalizedValue(); });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue (AAX_CParamID identifier, double value)
{
    // Goes through the update method so that both ways of setting a value share one lookup and one
    // change count.
    return UpdateParameterNormalizedValue (identifier, value, AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative (AAX_CParamID identifier, double delta)
{
    const auto* parameter = mParameterManager.GetParameterByID (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The sum is passed on without being limited here: 0.9 with a delta of 0.3 asks for 1.2, and
    // what becomes of that is the parameter's decision.
    return SetParameterNormalizedValue (identifier, parameter->GetNormalizedValue() + delta);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue (AAX_CParamID identifier, double value, AAX_EUpdateSource)
{
    // The source of the update is not looked at: a value is handled alike wherever it came from.
    auto* parameter = mParameterManager.GetParameterByID (identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->SetNormalizedValue (value);
    // Counts accepted calls, not differences: setting the same value again still adds one, while
    // an unknown identifier adds none. No packet is posted here; that waits for
    // GenerateCoefficients.
    ++mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue (AAX_CParamID identifier, double* value) const
{
    return answerFor (mParameterManager, identifier, value, [] (const AAX_IParameter& p, double& v) { v = p.GetNormalizedDefaultValue(); });
}

// Texts are the plug-in's to give: the kit shows none of its own.
AAX_Result AAX_CEffectParameters::GetParameterStringFromValue (AAX_CParamID, double, AAX_IString*, int32_t) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString (AAX_CParamID, double*, const AAX_IString&) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// The kit keeps no chunks of its own: a plug-in's chunks come after none.
AAX_Result AAX_CEffectParameters::GetNumberOfChunks (int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 0;
    return AAX_SUCCESS;
}

// With a count of 0 no index is valid, so each one is refused, and so is each identifier in the
// three methods below.
AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex (int32_t, AAX_CTypeID*) const { return AAX_ERROR_INVALID_CHUNK_INDEX; }
AAX_Result AAX_CEffectParameters::GetChunkSize (AAX_CTypeID, uint32_t*) const { return AAX_ERROR_INVALID_CHUNK_ID; }
AAX_Result AAX_CEffectParameters::GetChunk (AAX_CTypeID, AAX_SPlugInChunk*) const { return AAX_ERROR_INVALID_CHUNK_ID; }
AAX_Result AAX_CEffectParameters::SetChunk (AAX_CTypeID, const AAX_SPlugInChunk*) { return AAX_ERROR_INVALID_CHUNK_ID; }

AAX_Result AAX_CEffectParameters::GetNumberOfChanges (int32_t* changes) const
{
    // The number means little by itself: comparing two readings tells whether a value was set in
    // between.
    if (changes == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *changes = mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData (AAX_CFieldIndex, void* data, uint32_t size) const
{
    // The field is not consulted, so whichever it is starts as zero bytes. Null data is no error:
    // nothing is written and the call succeeds.
    if (data != nullptr)
        std::memset (data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    // Posts the current state of each registered packet, changed or not. Without a controller, as
    // after Uninitialize, nothing is posted.
    return controller != nullptr ? mPacketDispatcher.Dispatch (mParameterManager, *controller) : AAX_ERROR_NULL_OBJECT;
}

// Unknown notifications are accepted silently, so a host is not told of a failure for one the
// plug-in does not handle.
AAX_Result AAX_CEffectParameters::NotificationReceived (AAX_CTypeID, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetCurveData (AAX_CTypeID, const float*, uint32_t, float*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::GetCurveDataMeterIds (AAX_CTypeID, uint32_t*, uint32_t*) const { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::GetCurveDataDisplayRange (AAX_CTypeID, float*, float*, float*, float*) const { return AAX_ERROR_UNIMPLEMENTED; }

AAX_Result AAX_CEffectParameters::TouchParameter (AAX_CParamID identifier)
{
    // Only checks that the parameter exists. No touch state is kept, so touches and releases need
    // not pair up, and ReleaseParameter can share this check.
    return mParameterManager.GetParameterByID (identifier) != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter (AAX_CParamID identifier)
{
    return TouchParameter (identifier);
}
