// The VST2 interface for JUCE's VST2 wrapper and host, on top of the free FST headers
// (Debian: fst-dev), with two corrections:
//
// - FST gives the opcodes whose numbers it had not confirmed placeholder values far
//   outside the real range. Hosts send the real numbers, so a plug-in built on the
//   placeholders would ignore host bypass, the tail-size question and the rest. The ones
//   JUCE uses get their numbers of the VST 2.4 interface here.
// - FST names the effect record's struct _fstEffect, while JUCE's host code declares it
//   ahead as struct AEffect; the struct takes JUCE's name here.
// - FST declares the speaker list of a speaker arrangement as a flexible array, while
//   JUCE sizes the struct as holding eight speakers (allocating extra room only beyond
//   eight), so JUCE's host code would write past its allocation. The struct here has the
//   same layout with room for eight.
// - FST's pin properties end after the short label, while the interface reserves 48 more
//   bytes there. Hosts allocate the full record, and JUCE's wrapper writes one byte past
//   the short label; the record here has the reserved bytes.
//
// JUCE includes this inside its own namespace, so nothing here may pull in system headers
// that FST does not already include.

#pragma once

#define effSetBypass                               fstPlaceholder_effSetBypass
#define effGetTailSize                             fstPlaceholder_effGetTailSize
#define effGetNumMidiInputChannels                 fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels                fstPlaceholder_effGetNumMidiOutputChannels
#define effKeysRequired                            fstPlaceholder_effKeysRequired
#define effEditTop                                 fstPlaceholder_effEditTop
#define effIdle                                    fstPlaceholder_effIdle
#define effConnectInput                            fstPlaceholder_effConnectInput
#define effConnectOutput                           fstPlaceholder_effConnectOutput
#define audioMasterIdle                            fstPlaceholder_audioMasterIdle
#define audioMasterPinConnected                    fstPlaceholder_audioMasterPinConnected
#define audioMasterSetTime                         fstPlaceholder_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters     fstPlaceholder_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization        fstPlaceholder_audioMasterGetParameterQuantization
#define audioMasterIOChanged                       fstPlaceholder_audioMasterIOChanged
#define audioMasterNeedIdle                        fstPlaceholder_audioMasterNeedIdle
#define audioMasterGetInputLatency                 fstPlaceholder_audioMasterGetInputLatency
#define audioMasterGetOutputLatency                fstPlaceholder_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug                 fstPlaceholder_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug                     fstPlaceholder_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate         fstPlaceholder_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState              fstPlaceholder_audioMasterGetAutomationState
#define audioMasterOfflineStart                    fstPlaceholder_audioMasterOfflineStart
#define audioMasterOfflineRead                     fstPlaceholder_audioMasterOfflineRead
#define audioMasterOfflineWrite                    fstPlaceholder_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass           fstPlaceholder_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass       fstPlaceholder_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate             fstPlaceholder_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement     fstPlaceholder_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific                  fstPlaceholder_audioMasterVendorSpecific
#define audioMasterSetIcon                         fstPlaceholder_audioMasterSetIcon
#define audioMasterGetLanguage                     fstPlaceholder_audioMasterGetLanguage
#define audioMasterOpenWindow                      fstPlaceholder_audioMasterOpenWindow
#define audioMasterCloseWindow                     fstPlaceholder_audioMasterCloseWindow
#define audioMasterGetDirectory                    fstPlaceholder_audioMasterGetDirectory
#define audioMasterUpdateDisplay                   fstPlaceholder_audioMasterUpdateDisplay
#define VstSpeakerArrangement                      fstFlexibleSpeakerArrangement
#define _fstEffect                                 AEffect
#define VstPinProperties                           fstShortPinProperties

#include <pluginterfaces/fst/fst.h>

#undef effSetBypass
#undef effGetTailSize
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef effKeysRequired
#undef effEditTop
#undef effIdle
#undef effConnectInput
#undef effConnectOutput
#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef VstSpeakerArrangement
#undef _fstEffect
#undef VstPinProperties

// Typed like FST's own opcodes, so that they fit wherever those do.
static const t_fstPluginOpcode effEditTop = (t_fstPluginOpcode) 20;
static const t_fstPluginOpcode effConnectInput = (t_fstPluginOpcode) 31;
static const t_fstPluginOpcode effConnectOutput = (t_fstPluginOpcode) 32;
static const t_fstPluginOpcode effSetBypass = (t_fstPluginOpcode) 44;
static const t_fstPluginOpcode effGetTailSize = (t_fstPluginOpcode) 52;
static const t_fstPluginOpcode effIdle = (t_fstPluginOpcode) 53;
static const t_fstPluginOpcode effKeysRequired = (t_fstPluginOpcode) 57;
static const t_fstPluginOpcode effGetNumMidiInputChannels = (t_fstPluginOpcode) 78;
static const t_fstPluginOpcode effGetNumMidiOutputChannels = (t_fstPluginOpcode) 79;

static const t_fstHostOpcode audioMasterIdle = (t_fstHostOpcode) 3;
static const t_fstHostOpcode audioMasterPinConnected = (t_fstHostOpcode) 4;
static const t_fstHostOpcode audioMasterSetTime = (t_fstHostOpcode) 9;
static const t_fstHostOpcode audioMasterGetNumAutomatableParameters = (t_fstHostOpcode) 11;
static const t_fstHostOpcode audioMasterGetParameterQuantization = (t_fstHostOpcode) 12;
static const t_fstHostOpcode audioMasterIOChanged = (t_fstHostOpcode) 13;
static const t_fstHostOpcode audioMasterNeedIdle = (t_fstHostOpcode) 14;
static const t_fstHostOpcode audioMasterGetInputLatency = (t_fstHostOpcode) 18;
static const t_fstHostOpcode audioMasterGetOutputLatency = (t_fstHostOpcode) 19;
static const t_fstHostOpcode audioMasterGetPreviousPlug = (t_fstHostOpcode) 20;
static const t_fstHostOpcode audioMasterGetNextPlug = (t_fstHostOpcode) 21;
static const t_fstHostOpcode audioMasterWillReplaceOrAccumulate = (t_fstHostOpcode) 22;
static const t_fstHostOpcode audioMasterGetAutomationState = (t_fstHostOpcode) 24;
static const t_fstHostOpcode audioMasterOfflineStart = (t_fstHostOpcode) 25;
static const t_fstHostOpcode audioMasterOfflineRead = (t_fstHostOpcode) 26;
static const t_fstHostOpcode audioMasterOfflineWrite = (t_fstHostOpcode) 27;
static const t_fstHostOpcode audioMasterOfflineGetCurrentPass = (t_fstHostOpcode) 28;
static const t_fstHostOpcode audioMasterOfflineGetCurrentMetaPass = (t_fstHostOpcode) 29;
static const t_fstHostOpcode audioMasterSetOutputSampleRate = (t_fstHostOpcode) 30;
static const t_fstHostOpcode audioMasterGetOutputSpeakerArrangement = (t_fstHostOpcode) 31;
static const t_fstHostOpcode audioMasterVendorSpecific = (t_fstHostOpcode) 35;
static const t_fstHostOpcode audioMasterSetIcon = (t_fstHostOpcode) 36;
static const t_fstHostOpcode audioMasterGetLanguage = (t_fstHostOpcode) 38;
static const t_fstHostOpcode audioMasterOpenWindow = (t_fstHostOpcode) 39;
static const t_fstHostOpcode audioMasterCloseWindow = (t_fstHostOpcode) 40;
static const t_fstHostOpcode audioMasterGetDirectory = (t_fstHostOpcode) 41;
static const t_fstHostOpcode audioMasterUpdateDisplay = (t_fstHostOpcode) 42;

typedef struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct VstPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
} VstPinProperties;
