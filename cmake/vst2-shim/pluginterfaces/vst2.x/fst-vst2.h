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
// - FST leaves the constants it had not confirmed at placeholders (0 for flags, numbers far
//   outside the real range for the rest), marked deprecated. The pin flags would reach hosts
//   as 0, and time codes and speaker layouts would never match. Every such constant of the
//   VST 2.4 interface that JUCE's VST2 code uses gets its real value here.
//
// JUCE includes this inside its own namespace, so nothing here may pull in system headers
// that FST does not already include.

#pragma once

// Every macro from here to the include renames one FST identifier while fst.h is read, so FST
// declares, say, fstPlaceholder_effSetBypass and leaves effSetBypass free. After the include the
// names are undefined and declared again with real values. A new constant therefore needs all
// three steps: without the define, the declaration below clashes with FST's; without the undef, it
// is itself renamed and clashes with the placeholder. fst.h must not have been read earlier in the
// same translation unit, or its names would already be taken.
#define effSetBypass                               fstPlaceholder_effSetBypass
#define effGetTailSize                             fstPlaceholder_effGetTailSize
#define effGetNumMidiInputChannels                 fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels                fstPlaceholder_effGetNumMidiOutputChannels
#define effKeysRequired                            fstPlaceholder_effKeysRequired
#define effEditTop                                 fstPlaceholder_effEditTop
#define effIdle                                    fstPlaceholder_effIdle
#define effConnectInput                            fstPlaceholder_effConnectInput
#define effConnectOutput                           fstPlaceholder_effConnectOutput
// Opcodes that travel the other way, from plug-in to host through the host callback. They form a
// number space of their own, so the same number may occur here and among the eff opcodes.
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
// This rename moves a whole type aside, not a number. Anything inside fst.h that mentions the type
// is renamed with it and keeps FST's flexible-array form, while code after the include sees only
// the fixed-size struct declared at the end of this file.
#define VstSpeakerArrangement                      fstFlexibleSpeakerArrangement
// The one rename with no new declaration below. FST's own definition stays in use and merely
// carries another tag, so a forward declaration of struct AEffect in the same namespace refers to
// this very type. Dropping the line would leave that forward declaration incomplete.
#define _fstEffect                                 AEffect
// FST's shorter record stays reachable under this other name. The two records differ in size, so
// an array of one must not be walked with a pointer to the other.
#define VstPinProperties                           fstShortPinProperties
// The preprocessor matches whole identifiers, so similar names don't disturb each other: the macro
// for kSpeakerS leaves kSpeakerSl alone, and the one for kSpeakerLfe leaves kSpeakerLfe2 alone.
// Each name needs its own line, and a speaker that has none keeps whatever value FST gives it.
#define kSpeakerC                                  fstPlaceholder_kSpeakerC
#define kSpeakerLfe                                fstPlaceholder_kSpeakerLfe
#define kSpeakerLs                                 fstPlaceholder_kSpeakerLs
#define kSpeakerRs                                 fstPlaceholder_kSpeakerRs
#define kSpeakerLc                                 fstPlaceholder_kSpeakerLc
#define kSpeakerRc                                 fstPlaceholder_kSpeakerRc
#define kSpeakerS                                  fstPlaceholder_kSpeakerS
#define kSpeakerSl                                 fstPlaceholder_kSpeakerSl
#define kSpeakerSr                                 fstPlaceholder_kSpeakerSr
#define kSpeakerTm                                 fstPlaceholder_kSpeakerTm
#define kSpeakerTfl                                fstPlaceholder_kSpeakerTfl
#define kSpeakerTfc                                fstPlaceholder_kSpeakerTfc
#define kSpeakerTfr                                fstPlaceholder_kSpeakerTfr
#define kSpeakerTrl                                fstPlaceholder_kSpeakerTrl
#define kSpeakerTrc                                fstPlaceholder_kSpeakerTrc
#define kSpeakerTrr                                fstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2                               fstPlaceholder_kSpeakerLfe2
#define kSpeakerUndefined                          fstPlaceholder_kSpeakerUndefined
// From here the names stand for whole layouts, no longer for single speakers. Layouts missing from
// the list stay as FST declares them.
#define kSpeakerArrStereoSurround                  fstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter                    fstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide                      fstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe                      fstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine                          fstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music                         fstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine                          fstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music                         fstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine                          fstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music                         fstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine                          fstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music                         fstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50                              fstPlaceholder_kSpeakerArr50
#define kSpeakerArr51                              fstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine                          fstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music                         fstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine                          fstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music                         fstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine                          fstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music                         fstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine                          fstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music                         fstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine                          fstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music                         fstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine                          fstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music                         fstPlaceholder_kSpeakerArr81Music
// Time-code rates follow the same pattern. The names must match FST's spelling exactly, since a
// misspelt macro renames nothing and the real name then collides with its new declaration.
#define kVstSmpte24fps                             fstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps                             fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps                           fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps                             fstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps                          fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps                            fstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm                          fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm                          fstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps                            fstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps                            fstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps                            fstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps                             fstPlaceholder_kVstSmpte60fps
// The constants from here on come back as plain int, not as an FST type, because they are combined
// as bits or compared with integer results.
#define kVstPinIsActive                            fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo                            fstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker                          fstPlaceholder_kVstPinUseSpeaker
#define kVstAutomationWriting                      fstPlaceholder_kVstAutomationWriting
#define kVstAutomationReading                      fstPlaceholder_kVstAutomationReading
#define kVstAutomationUnsupported                  fstPlaceholder_kVstAutomationUnsupported
#define kVstProcessLevelUser                       fstPlaceholder_kVstProcessLevelUser
#define kVstLangEnglish                            fstPlaceholder_kVstLangEnglish

// FST marks its unconfirmed values deprecated and asks, with #warning, for the origin of a
// few of its own: notes to its authors, not to this build. Both hang on the compiler's
// macros, which are hidden from it for the moment (it includes nothing itself).
#pragma push_macro("__GNUC__")
#pragma push_macro("__clang__")
#undef __GNUC__
#undef __clang__
#include <pluginterfaces/fst/fst.h>
#pragma pop_macro("__clang__")
#pragma pop_macro("__GNUC__")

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
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstAutomationWriting
#undef kVstAutomationReading
#undef kVstAutomationUnsupported
#undef kVstProcessLevelUser
#undef kVstLangEnglish

// Typed like FST's own opcodes, so that they fit wherever those do.
static const t_fstPluginOpcode effEditTop = (t_fstPluginOpcode) 20;
// Being static, each constant is private to the source file that includes this header, so several
// files can include it without duplicate symbols at link time. Being const with a constant
// initialiser, it can still serve as a case label in C++, which a dispatcher's switch over opcodes
// needs.
static const t_fstPluginOpcode effConnectInput = (t_fstPluginOpcode) 31;
static const t_fstPluginOpcode effConnectOutput = (t_fstPluginOpcode) 32;
// A host that asks for bypass passes 44 to the dispatcher, and a switch with this constant as a
// label then takes that case. The gaps in the numbering, such as 33 to 43, are opcodes this file
// does not redefine.
static const t_fstPluginOpcode effSetBypass = (t_fstPluginOpcode) 44;
static const t_fstPluginOpcode effGetTailSize = (t_fstPluginOpcode) 52;
static const t_fstPluginOpcode effIdle = (t_fstPluginOpcode) 53;
static const t_fstPluginOpcode effKeysRequired = (t_fstPluginOpcode) 57;
// This and the next opcode are separate questions with neighbouring numbers: 78 asks about inputs,
// 79 about outputs. Swapping them would compile and give the host the wrong count.
static const t_fstPluginOpcode effGetNumMidiInputChannels = (t_fstPluginOpcode) 78;
static const t_fstPluginOpcode effGetNumMidiOutputChannels = (t_fstPluginOpcode) 79;

// Host opcodes have a different type from the plug-in opcodes above because the numbers overlap:
// 20 is effEditTop there and audioMasterGetPreviousPlug here, 31 is effConnectInput there and
// audioMasterGetOutputSpeakerArrangement here. Only the direction of the call tells them apart, so
// a constant must go to the matching callback.
static const t_fstHostOpcode audioMasterIdle = (t_fstHostOpcode) 3;
static const t_fstHostOpcode audioMasterPinConnected = (t_fstHostOpcode) 4;
static const t_fstHostOpcode audioMasterSetTime = (t_fstHostOpcode) 9;
static const t_fstHostOpcode audioMasterGetNumAutomatableParameters = (t_fstHostOpcode) 11;
static const t_fstHostOpcode audioMasterGetParameterQuantization = (t_fstHostOpcode) 12;
static const t_fstHostOpcode audioMasterIOChanged = (t_fstHostOpcode) 13;
static const t_fstHostOpcode audioMasterNeedIdle = (t_fstHostOpcode) 14;
// The two latency queries are consecutive, 18 for input and 19 for output, and the two neighbour
// queries follow at 20 and 21. Nothing checks these numbers at build time, so an edit that shifts
// one shows up only in a running host.
static const t_fstHostOpcode audioMasterGetInputLatency = (t_fstHostOpcode) 18;
static const t_fstHostOpcode audioMasterGetOutputLatency = (t_fstHostOpcode) 19;
static const t_fstHostOpcode audioMasterGetPreviousPlug = (t_fstHostOpcode) 20;
static const t_fstHostOpcode audioMasterGetNextPlug = (t_fstHostOpcode) 21;
static const t_fstHostOpcode audioMasterWillReplaceOrAccumulate = (t_fstHostOpcode) 22;
static const t_fstHostOpcode audioMasterGetAutomationState = (t_fstHostOpcode) 24;
// The offline requests take an unbroken run, 25 to 29, in the order declared.
static const t_fstHostOpcode audioMasterOfflineStart = (t_fstHostOpcode) 25;
static const t_fstHostOpcode audioMasterOfflineRead = (t_fstHostOpcode) 26;
static const t_fstHostOpcode audioMasterOfflineWrite = (t_fstHostOpcode) 27;
static const t_fstHostOpcode audioMasterOfflineGetCurrentPass = (t_fstHostOpcode) 28;
static const t_fstHostOpcode audioMasterOfflineGetCurrentMetaPass = (t_fstHostOpcode) 29;
static const t_fstHostOpcode audioMasterSetOutputSampleRate = (t_fstHostOpcode) 30;
static const t_fstHostOpcode audioMasterGetOutputSpeakerArrangement = (t_fstHostOpcode) 31;
// The numbers skipped around this one, 32 to 34 and 37, are not declared here and so remain FST's
// business.
static const t_fstHostOpcode audioMasterVendorSpecific = (t_fstHostOpcode) 35;
static const t_fstHostOpcode audioMasterSetIcon = (t_fstHostOpcode) 36;
static const t_fstHostOpcode audioMasterGetLanguage = (t_fstHostOpcode) 38;
static const t_fstHostOpcode audioMasterOpenWindow = (t_fstHostOpcode) 39;
static const t_fstHostOpcode audioMasterCloseWindow = (t_fstHostOpcode) 40;
static const t_fstHostOpcode audioMasterGetDirectory = (t_fstHostOpcode) 41;
static const t_fstHostOpcode audioMasterUpdateDisplay = (t_fstHostOpcode) 42;

// Speaker types and arrangements (VstSpeakerType, VstSpeakerArrangementType).
static const t_fstSpeakerArrangementType kSpeakerC = (t_fstSpeakerArrangementType) 3;
// Speaker types are consecutive codes, here 3 to 19, and not bits of a mask. They can't be
// combined with |: kSpeakerC | kSpeakerLfe would be 3 | 4 = 7, which is kSpeakerLc.
static const t_fstSpeakerArrangementType kSpeakerLfe = (t_fstSpeakerArrangementType) 4;
static const t_fstSpeakerArrangementType kSpeakerLs = (t_fstSpeakerArrangementType) 5;
static const t_fstSpeakerArrangementType kSpeakerRs = (t_fstSpeakerArrangementType) 6;
static const t_fstSpeakerArrangementType kSpeakerLc = (t_fstSpeakerArrangementType) 7;
static const t_fstSpeakerArrangementType kSpeakerRc = (t_fstSpeakerArrangementType) 8;
static const t_fstSpeakerArrangementType kSpeakerS = (t_fstSpeakerArrangementType) 9;
static const t_fstSpeakerArrangementType kSpeakerSl = (t_fstSpeakerArrangementType) 10;
static const t_fstSpeakerArrangementType kSpeakerSr = (t_fstSpeakerArrangementType) 11;
static const t_fstSpeakerArrangementType kSpeakerTm = (t_fstSpeakerArrangementType) 12;
static const t_fstSpeakerArrangementType kSpeakerTfl = (t_fstSpeakerArrangementType) 13;
static const t_fstSpeakerArrangementType kSpeakerTfc = (t_fstSpeakerArrangementType) 14;
static const t_fstSpeakerArrangementType kSpeakerTfr = (t_fstSpeakerArrangementType) 15;
static const t_fstSpeakerArrangementType kSpeakerTrl = (t_fstSpeakerArrangementType) 16;
static const t_fstSpeakerArrangementType kSpeakerTrc = (t_fstSpeakerArrangementType) 17;
static const t_fstSpeakerArrangementType kSpeakerTrr = (t_fstSpeakerArrangementType) 18;
static const t_fstSpeakerArrangementType kSpeakerLfe2 = (t_fstSpeakerArrangementType) 19;
// The largest value of a signed 32-bit integer, far from the consecutive codes above, so it can't
// be mistaken for a real speaker or layout.
static const t_fstSpeakerArrangementType kSpeakerUndefined = (t_fstSpeakerArrangementType) 0x7fffffff;
// Layout numbers begin a second sequence in the same C++ type as the speaker types. Values repeat
// between the two: 3 is both kSpeakerC and kSpeakerArrStereoCenter. The compiler can't catch a
// mix-up, and one switch can't hold both as labels, so code must know which kind of field it is
// reading.
static const t_fstSpeakerArrangementType kSpeakerArrStereoSurround = (t_fstSpeakerArrangementType) 2;
static const t_fstSpeakerArrangementType kSpeakerArrStereoCenter = (t_fstSpeakerArrangementType) 3;
static const t_fstSpeakerArrangementType kSpeakerArrStereoSide = (t_fstSpeakerArrangementType) 4;
static const t_fstSpeakerArrangementType kSpeakerArrStereoCLfe = (t_fstSpeakerArrangementType) 5;
// From here to the end of the list each Cine layout has an even number and its Music partner the
// next odd one, as with 6 and 7. The pair kSpeakerArr50 and kSpeakerArr51 sits in the middle at 14
// and 15 without that split.
static const t_fstSpeakerArrangementType kSpeakerArr30Cine = (t_fstSpeakerArrangementType) 6;
static const t_fstSpeakerArrangementType kSpeakerArr30Music = (t_fstSpeakerArrangementType) 7;
static const t_fstSpeakerArrangementType kSpeakerArr31Cine = (t_fstSpeakerArrangementType) 8;
static const t_fstSpeakerArrangementType kSpeakerArr31Music = (t_fstSpeakerArrangementType) 9;
static const t_fstSpeakerArrangementType kSpeakerArr40Cine = (t_fstSpeakerArrangementType) 10;
static const t_fstSpeakerArrangementType kSpeakerArr40Music = (t_fstSpeakerArrangementType) 11;
static const t_fstSpeakerArrangementType kSpeakerArr41Cine = (t_fstSpeakerArrangementType) 12;
static const t_fstSpeakerArrangementType kSpeakerArr41Music = (t_fstSpeakerArrangementType) 13;
static const t_fstSpeakerArrangementType kSpeakerArr50 = (t_fstSpeakerArrangementType) 14;
// The value is a code and says nothing about the channel count: 5.1 has six channels but the
// number 15. The count travels separately, in numChannels of the arrangement struct.
static const t_fstSpeakerArrangementType kSpeakerArr51 = (t_fstSpeakerArrangementType) 15;
static const t_fstSpeakerArrangementType kSpeakerArr60Cine = (t_fstSpeakerArrangementType) 16;
static const t_fstSpeakerArrangementType kSpeakerArr60Music = (t_fstSpeakerArrangementType) 17;
static const t_fstSpeakerArrangementType kSpeakerArr61Cine = (t_fstSpeakerArrangementType) 18;
static const t_fstSpeakerArrangementType kSpeakerArr61Music = (t_fstSpeakerArrangementType) 19;
static const t_fstSpeakerArrangementType kSpeakerArr70Cine = (t_fstSpeakerArrangementType) 20;
static const t_fstSpeakerArrangementType kSpeakerArr70Music = (t_fstSpeakerArrangementType) 21;
static const t_fstSpeakerArrangementType kSpeakerArr71Cine = (t_fstSpeakerArrangementType) 22;
static const t_fstSpeakerArrangementType kSpeakerArr71Music = (t_fstSpeakerArrangementType) 23;
static const t_fstSpeakerArrangementType kSpeakerArr80Cine = (t_fstSpeakerArrangementType) 24;
static const t_fstSpeakerArrangementType kSpeakerArr80Music = (t_fstSpeakerArrangementType) 25;
// An 8.1 layout has nine channels, one more than the speaker array of the struct below holds, so
// its arrangement needs memory for one extra entry behind the struct.
static const t_fstSpeakerArrangementType kSpeakerArr81Cine = (t_fstSpeakerArrangementType) 26;
static const t_fstSpeakerArrangementType kSpeakerArr81Music = (t_fstSpeakerArrangementType) 27;

// Time-code rates (VstSmpteFrameRate).
static const t_fstSmpteFrameRates kVstSmpte24fps = (t_fstSmpteFrameRates) 0;
// The values are codes, not frames per second: 25 fps is sent as 1. Because 24 fps is 0, a rate
// field that was only zeroed reads as 24 fps.
static const t_fstSmpteFrameRates kVstSmpte25fps = (t_fstSmpteFrameRates) 1;
static const t_fstSmpteFrameRates kVstSmpte2997fps = (t_fstSmpteFrameRates) 2;
static const t_fstSmpteFrameRates kVstSmpte30fps = (t_fstSmpteFrameRates) 3;
// A code of its own: kVstSmpte2997fps is 2 and this one is 4, although both names carry the same
// digits. Code that maps rates has to treat the two separately.
static const t_fstSmpteFrameRates kVstSmpte2997dfps = (t_fstSmpteFrameRates) 4;
static const t_fstSmpteFrameRates kVstSmpte30dfps = (t_fstSmpteFrameRates) 5;
static const t_fstSmpteFrameRates kVstSmpteFilm16mm = (t_fstSmpteFrameRates) 6;
static const t_fstSmpteFrameRates kVstSmpteFilm35mm = (t_fstSmpteFrameRates) 7;
// The sequence jumps from 7 to 10, so the codes can't index a table of these twelve rates
// directly; 8 and 9 have no constant here.
static const t_fstSmpteFrameRates kVstSmpte239fps = (t_fstSmpteFrameRates) 10;
static const t_fstSmpteFrameRates kVstSmpte249fps = (t_fstSmpteFrameRates) 11;
static const t_fstSmpteFrameRates kVstSmpte599fps = (t_fstSmpteFrameRates) 12;
static const t_fstSmpteFrameRates kVstSmpte60fps = (t_fstSmpteFrameRates) 13;

// Pin flags (VstPinPropertiesFlags), time-info flags, automation state, process level, language.
static const int kVstPinIsActive = 1 << 0;
// Pin flags are single bits, joined with | and tested with &. An active stereo pin has 1 | 2 = 3
// in its flags field.
static const int kVstPinIsStereo = 1 << 1;
// With this bit, value 4, a pin says that its arrangementType field is to be used.
static const int kVstPinUseSpeaker = 1 << 2;
// Bits 6 and 7, worth 64 and 128, belong to the flags of the time info and not to those of a pin.
// They are independent, so a host that is both writing and reading automation sets 192.
static const int kVstAutomationWriting = 1 << 6;
static const int kVstAutomationReading = 1 << 7;
// A whole value to compare with ==, unlike the two bits above: testing it with & would give 0
// whatever the state.
static const int kVstAutomationUnsupported = 0;
// This constant and the next are both 1 but answer different questions, the host's current process
// level and its language. Each is compared only with the result of its own request.
static const int kVstProcessLevelUser = 1;
static const int kVstLangEnglish = 1;

// Host and plug-in exchange this record by address, so the order and width of the fields are a
// binary contract. sizeof includes eight speakers, which means that room for n speakers above
// eight is sizeof plus (n - 8) further entries; nine channels need one.
typedef struct VstSpeakerArrangement
{
    // Holds one of the kSpeakerArr codes as a plain int. Going back from it to FST's type takes a
    // cast.
    int type;
    // Says how many entries of the array below count. Loops must stop here and not at eight: a
    // stereo arrangement fills two, and a larger one runs on into the extra memory.
    int numChannels;
    // VstSpeakerProperties is not renamed above, so FST's definition is used as it is. Indices
    // from 8 upwards are valid only if the arrangement was allocated with extra room.
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

// The fields add up to 64 + 4 + 4 + 8 + 48 = 128 bytes with no padding, since both ints fall on
// multiples of four. The other side of the interface relies on these offsets, so fields can't be
// reordered or resized.
typedef struct VstPinProperties
{
    // Room for 63 characters and the closing zero.
    char label[64];
    // A combination of the kVstPin bits above, at offset 64.
    int flags;
    // A kSpeakerArr code, to be read only when flags contains kVstPinUseSpeaker; a value of 0
    // alone does not show that it was left unset.
    int arrangementType;
    // Occupies offsets 72 to 79, so seven characters and the closing zero fit. A zero written just
    // after eight characters lands at offset 80, the first reserved byte.
    char shortLabel[8];
    // Brings the record to its full 128 bytes. Without it sizeof would be 80, and a record
    // allocated by that size would be too small for a plug-in that writes to this area.
    char reserved[48];
} VstPinProperties;
