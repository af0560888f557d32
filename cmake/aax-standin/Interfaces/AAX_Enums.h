// The stand-in kit's enumerations: the values the framework's wrapper names, numbered here.
#pragma once

#include <cstdint>

// A stem format holds its place in the list of formats and its channel count.
#define AAX_STEM_FORMAT(index, channels) ((int32_t) (((uint32_t) (index) << 16) | (uint32_t) (channels)))
// The upper 16 bits: AAX_eStemFormat_7_1_2 is 0x000e000a, which gives 14.
#define AAX_STEM_FORMAT_INDEX(format) ((int32_t) (((uint32_t) (format)) >> 16))
// The lower 16 bits: the same 0x000e000a gives 10 channels.
#define AAX_STEM_FORMAT_CHANNEL_COUNT(format) ((int32_t) (((uint32_t) (format)) & 0xffffu))

// The index tells apart formats with equal channel counts: LCRS and Quad both have 4 but differ in
// place, 3 and 4.
enum AAX_EStemFormat : int32_t
{
    // Decodes to index 0, as Mono does, so only the whole value or the channel count (0 against 1)
    // separates the two.
    AAX_eStemFormat_None = 0,
    AAX_eStemFormat_Mono = AAX_STEM_FORMAT (0, 1),
    AAX_eStemFormat_Stereo = AAX_STEM_FORMAT (1, 2),
    AAX_eStemFormat_LCR = AAX_STEM_FORMAT (2, 3),
    AAX_eStemFormat_LCRS = AAX_STEM_FORMAT (3, 4),
    AAX_eStemFormat_Quad = AAX_STEM_FORMAT (4, 4),
    AAX_eStemFormat_5_0 = AAX_STEM_FORMAT (5, 5),
    AAX_eStemFormat_5_1 = AAX_STEM_FORMAT (6, 6),
    AAX_eStemFormat_6_0 = AAX_STEM_FORMAT (7, 6),
    AAX_eStemFormat_6_1 = AAX_STEM_FORMAT (8, 7),
    AAX_eStemFormat_7_0_SDDS = AAX_STEM_FORMAT (9, 7),
    AAX_eStemFormat_7_1_SDDS = AAX_STEM_FORMAT (10, 8),
    AAX_eStemFormat_7_0_DTS = AAX_STEM_FORMAT (11, 7),
    AAX_eStemFormat_7_1_DTS = AAX_STEM_FORMAT (12, 8),
    AAX_eStemFormat_7_0_2 = AAX_STEM_FORMAT (13, 9),
    AAX_eStemFormat_7_1_2 = AAX_STEM_FORMAT (14, 10),
    AAX_eStemFormat_Ambi_1_ACN = AAX_STEM_FORMAT (15, 4),
    AAX_eStemFormat_Ambi_2_ACN = AAX_STEM_FORMAT (16, 9),
    AAX_eStemFormat_Ambi_3_ACN = AAX_STEM_FORMAT (17, 16),
    // The reserved entries hold places 18 to 20 and give a channel count of 0.
    AAX_eStemFormat_Reserved_1 = AAX_STEM_FORMAT (18, 0),
    AAX_eStemFormat_Reserved_2 = AAX_STEM_FORMAT (19, 0),
    AAX_eStemFormat_Reserved_3 = AAX_STEM_FORMAT (20, 0),
    // A plain count of the places 0 to 20, not a packed format: the macros would read it as index
    // 0 with 21 channels. A new place in the list must raise it.
    AAX_eStemFormatNum = 21,
    // Its index lies far above the real places, and its channel count of 0 can't size anything.
    AAX_eStemFormat_Any = AAX_STEM_FORMAT (0x7ffe, 0),
    AAX_eStemFormat_INT32_MAX = 0x7fffffff
};

// Effect categories, one bit each (the framework's CMake numbers its category names the same way).
enum AAX_EPlugInCategory : uint32_t
{
    AAX_ePlugInCategory_None = 0,
    // Categories combine with a bitwise or: EQ and Dynamics together are 3. The result is a plain
    // integer, so it needs a cast to become this type again.
    AAX_ePlugInCategory_EQ = 1u << 0,
    AAX_ePlugInCategory_Dynamics = 1u << 1,
    AAX_ePlugInCategory_PitchShift = 1u << 2,
    AAX_ePlugInCategory_Reverb = 1u << 3,
    AAX_ePlugInCategory_Delay = 1u << 4,
    AAX_ePlugInCategory_Modulation = 1u << 5,
    AAX_ePlugInCategory_Harmonic = 1u << 6,
    AAX_ePlugInCategory_NoiseReduction = 1u << 7,
    AAX_ePlugInCategory_Dither = 1u << 8,
    AAX_ePlugInCategory_SoundField = 1u << 9,
    AAX_ePlugInCategory_HWGenerators = 1u << 10,
    AAX_ePlugInCategory_SWGenerators = 1u << 11,
    AAX_ePlugInCategory_WrappedPlugin = 1u << 12,
    AAX_ePlugInCategory_Effect = 1u << 13
};

// What a component's or a meter's property map may hold.
enum AAX_EProperty : int32_t
{
    AAX_eProperty_NoID = 0,
    AAX_eProperty_ManufacturerID = 1,
    AAX_eProperty_ProductID = 2,
    // Native and AudioSuite have keys of their own, so one map can hold an identifier for each.
    AAX_eProperty_PlugInID_Native = 3,
    AAX_eProperty_PlugInID_AudioSuite = 4,
    AAX_eProperty_CanBypass = 5,
    // A packed stem format fits a property value, as both are 32-bit signed integers.
    AAX_eProperty_InputStemFormat = 6,
    AAX_eProperty_OutputStemFormat = 7,
    AAX_eProperty_Constraint_MultiMonoSupport = 8,
    AAX_eProperty_SupportsSideChainInput = 9,
    AAX_eProperty_Meter_Type = 10,
    AAX_eProperty_Meter_Orientation = 11
};

enum AAX_EMeterType : int32_t
{
    AAX_eMeterType_Input = 0,
    AAX_eMeterType_Output,
    AAX_eMeterType_CLGain,
    AAX_eMeterType_EGGain,
    AAX_eMeterType_Analysis,
    AAX_eMeterType_Other
};

enum AAX_EMeterOrientation : int32_t
{
    AAX_eMeterOrientation_Default = 0,
    AAX_eMeterOrientation_TopRight = 1
};

enum AAX_EHighlightColor : int32_t
{
    AAX_eHighlightColor_Red = 0,
    AAX_eHighlightColor_Blue,
    AAX_eHighlightColor_Green,
    AAX_eHighlightColor_Yellow,
    // The number of colours, 4, and not a colour itself.
    AAX_eHighlightColor_Num
};

// Zero means discrete, so a zeroed field isn't neutral; AAX_CParameter starts at Continuous
// explicitly.
enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1
};

// Orientations combine, one bit each.
enum AAX_EParameterOrientationBits : int32_t
{
    // These three share the value 0, so they can't be tested with a mask: each holds when the bits
    // that reverse it are absent.
    AAX_eParameterOrientation_LeftMinRightMax = 0,
    AAX_eParameterOrientation_BottomMinTopMax = 0,
    AAX_eParameterOrientation_RotaryLeftMinRightMax = 0,
    // Each bit reverses or changes one thing: TopMinBottomMax with RotaryRightMinLeftMax is 2 | 8,
    // or 10.
    AAX_eParameterOrientation_RightMinLeftMax = 1 << 0,
    AAX_eParameterOrientation_TopMinBottomMax = 1 << 1,
    AAX_eParameterOrientation_RotarySingleDotMode = 1 << 2,
    AAX_eParameterOrientation_RotaryRightMinLeftMax = 1 << 3
};
using AAX_EParameterOrientation = int32_t;

// Goes with a value into UpdateParameterNormalizedValue to say where it came from.
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter,
    AAX_eUpdateSource_Chunk
};

// Notifications a host sends an instance (NotificationReceived).
enum AAX_ENotificationEvent : uint32_t
{
    // Numbering starts at 1, so a zero type matches no notification.
    AAX_eNotificationEvent_EnteringOfflineMode = 1,
    AAX_eNotificationEvent_ExitingOfflineMode,
    AAX_eNotificationEvent_ASProcessingState,
    AAX_eNotificationEvent_TrackNameChanged,
    AAX_eNotificationEvent_SideChainBeingConnected,
    AAX_eNotificationEvent_SideChainBeingDisconnected
};

enum AAX_EProcessingState : int32_t
{
    AAX_eProcessingState_None = 0,
    AAX_eProcessingState_StartPass,
    AAX_eProcessingState_StopPass,
    AAX_eProcessingState_BeginPassGroup,
    AAX_eProcessingState_EndPassGroup
};

// Has the same underlying type as AAX_CTypeID, so a value passes to GetCurveData without a cast.
enum AAX_ECurveType : uint32_t
{
    AAX_eCurveType_None = 0,
    AAX_eCurveType_EQ,
    AAX_eCurveType_Dynamics,
    AAX_eCurveType_Reduction
};

// The longest block a host hands over: 1 << AAX_eAudioBufferLength_Max samples.
enum AAX_EAudioBufferLength : int32_t
{
    // An exponent, not a length: 1 << 10 is 1024 samples, and a buffer sized with the bare 10
    // would be far too short.
    AAX_eAudioBufferLength_Max = 10
};

enum AAX_EFrameRate : int32_t
{
    AAX_eFrameRate_Undeclared = 0
};

// One bit each, so held keys combine: Shift with Control is 5. Test for a key with a mask, not
// with equality.
enum AAX_EModifiers : uint32_t
{
    AAX_eModifiers_None = 0,
    AAX_eModifiers_Shift = 1u << 0,
    AAX_eModifiers_Alt = 1u << 1,
    AAX_eModifiers_Control = 1u << 2
};

// Says what the untyped container pointer is, so check it before casting that pointer.
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView,
    AAX_eViewContainer_Type_HWND
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput
};

enum AAX_EResourceType : int32_t
{
    AAX_eResourceType_None = 0,
    AAX_eResourceType_PageTable
};

// More than yes or no: Supported and ByProperty are both non-zero, so a plain truth test can't
// tell them apart.
enum AAX_ESupportLevel : int32_t
{
    AAX_eSupportLevel_Unsupported = 0,
    AAX_eSupportLevel_Supported,
    AAX_eSupportLevel_ByProperty
};
