/*
 * Fills a C table of function pointers whose lambdas find the C++ object again through plugin_data
 * and forward to its methods. A block runs in fixed order: the host's parameter events go in, the
 * audio is processed in the output's own channels, then the editor's changes go out. Loading a
 * state holds back single change reports and ends with one rescan. Work that touches the editor
 * goes through onMessageThread, which asks the event loop how to reach it, so the loop is made
 * before the editor and dropped after it.
 */
#include "ClapClient/ClapPlugin.h"

#include "ClapClient/ClapEditor.h"
#include "ClapClient/ClapEventLoop.h"
#include "ClapClient/ClapState.h"
#include "platform/DesktopScale.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include <cstring>

namespace
{
// The framework knows no CLAP wrapper: an instance runs as "other format" (the usage events
// report it so).
constexpr auto clapWrapperType = juce::AudioProcessor::wrapperType_Undefined;

// Ports by index: input 0 the main input, input 1 the sidechain; output 0 the main output.
constexpr clap_id mainPortId = 0, sidechainPortId = 1;

// Every entry point runs its work through this: an exception ends as the failure the call
// reports, never in the host.
template <typename Result, typename Work>
Result guarded (Result failure, Work&& work) noexcept
{
    try
    {
        return work();
    }
    catch (...)
    {
        return failure;
    }
}

// For calls without a result: the exception is dropped and the host sees a normal return. The lone
// argument selects this overload.
template <typename Work>
void guarded (Work&& work) noexcept
{
    try
    {
        work();
    }
    catch (...)
    {
    }
}

// All buses are switched on here because the port list is taken from the bus count, and processIn
// always presents four channels.
std::unique_ptr<juce::AudioProcessor> makeProcessor()
{
    auto processor = juce::createPluginFilterOfType (clapWrapperType);
    processor->enableAllBuses();
    return processor;
}
} // namespace

// Members initialise in the header's declaration order, so the processor exists before the
// parameters bind to it. The host is kept by reference and the descriptor by pointer: both must
// outlive the instance.
ClapPlugin::ClapPlugin (const clap_host_t& hostIn, const clap_plugin_descriptor_t& descriptor)
    : processor (makeProcessor()), parameters (*processor), host (hostIn)
{
    plugin.desc = &descriptor;
    // The lambdas below capture nothing, as they must convert to plain C function pointers; this
    // pointer is their only way back to the instance.
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return guarded (false, [&] { return of (p).init(); }); };
    // The table is a member of the object deleted here, so p dangles once this returns.
    plugin.destroy = [] (const clap_plugin_t* p) { guarded ([&] { delete &of (p); }); };
    // The host's minimum block size is ignored; only the maximum reaches the processor.
    plugin.activate = [] (const clap_plugin_t* p, double rate, std::uint32_t, std::uint32_t maxFrames)
    { return guarded (false, [&] { return of (p).activate (rate, maxFrames); }); };
    plugin.deactivate = [] (const clap_plugin_t* p) { guarded ([&] { of (p).deactivate(); }); };
    plugin.start_processing = [] (const clap_plugin_t*) { return true; };
    plugin.stop_processing = [] (const clap_plugin_t*) {};
    plugin.reset = [] (const clap_plugin_t* p) { guarded ([&] { of (p).processor->reset(); }); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* block)
    { return block != nullptr ? of (p).process (*block) : CLAP_PROCESS_ERROR; };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return id != nullptr ? of (p).extension (id) : nullptr; };
    plugin.on_main_thread = [] (const clap_plugin_t*) {};
}

// The editor was built on a reference to the processor, so it has to go first. If the host has
// already destroyed it, destroyEditor does nothing.
ClapPlugin::~ClapPlugin()
{
    destroyEditor();
    processor->releaseResources();
}

// The host gets the address of a member and owns the whole object through it until it calls
// destroy. The result type is spelled out because a bare nullptr would deduce its own type. A
// constructor that throws yields null.
const clap_plugin_t* ClapPlugin::create (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor) noexcept
{
    return guarded<const clap_plugin_t*> (nullptr, [&] { return &(new ClapPlugin (host, descriptor))->plugin; });
}

// Valid only for a table filled by the constructor above, since the cast is unchecked.
ClapPlugin& ClapPlugin::of (const clap_plugin_t* p) noexcept { return *static_cast<ClapPlugin*> (p->plugin_data); }

// CLAP forbids asking the host for extensions before init, so the lookup can't move to the
// constructor. Either pointer may stay null, and uses of hostParams in this class test for that.
bool ClapPlugin::init()
{
    if (host.get_extension != nullptr)
    {
        hostParams = static_cast<const clap_host_params_t*> (host.get_extension (&host, CLAP_EXT_PARAMS));
        hostGui = static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI));
    }
    // A requested flush leads the host to call the params flush or process, and both end in
    // report, which empties the queue. Without the request, a change made while no blocks run
    // would wait there.
    parameters.onChangeForHost = [this]
    {
        if (hostParams != nullptr && hostParams->request_flush != nullptr)
            hostParams->request_flush (&host);
    };
    return true;
}

bool ClapPlugin::activate (double sampleRate, std::uint32_t maxFrames)
{
    // prepareToPlay does not store these values itself; setting them first lets the processor's
    // getSampleRate and getBlockSize agree with its arguments.
    processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor->prepareToPlay (sampleRate, (int) maxFrames);
    return true;
}

void ClapPlugin::deactivate() { processor->releaseResources(); }

// The member pointer picks data32 or data64, so one body serves both sample sizes. The caller must
// have checked that output 0 exists, has at least two channels and has data of this size.
template <typename Sample>
void ClapPlugin::processIn (juce::AudioBuffer<Sample>& view, Sample** clap_audio_buffer_t::*data, const clap_process_t& block) noexcept
{
    const auto frames = block.frames_count;
    const auto& output = block.audio_outputs[0];
    // Slots 0 and 1 are the output's left and right; slots 2 and 3 stay null unless a sidechain is
    // found below.
    Sample* channels[4] { (output.*data)[0], (output.*data)[1], nullptr, nullptr };

    // The main signal is processed in place, in the output's channels.
    const auto* input = block.audio_inputs_count >= 1 ? &block.audio_inputs[0] : nullptr;
    // Each output channel must be filled before processing, as it may hold old samples. A missing
    // input, or one with a single channel, becomes silence. When the host passes the same buffer
    // for input and output, nothing is copied: memcpy must not be given overlapping memory.
    for (int channel = 0; channel < 2; ++channel)
    {
        const Sample* source = input != nullptr && input->channel_count >= 2 && input->*data != nullptr ? (input->*data)[channel] : nullptr;
        if (source == nullptr)
            std::memset (channels[channel], 0, frames * sizeof (Sample));
        else if (source != channels[channel])
            std::memcpy (channels[channel], source, frames * sizeof (Sample));
    }

    // A sidechain the host does not feed leaves its channels without data: the processor then
    // passes the block as with the sidechain bus off.
    if (block.audio_inputs_count >= 2)
        if (const auto& sidechain = block.audio_inputs[1]; sidechain.channel_count >= 1 && sidechain.*data != nullptr)
        {
            // These point straight into the host's input buffer. A mono sidechain is presented as
            // two equal channels by using its one pointer twice.
            channels[2] = (sidechain.*data)[0];
            channels[3] = sidechain.channel_count >= 2 ? (sidechain.*data)[1] : channels[2];
        }

    // The view takes over the pointers, not the samples, and is valid for this block only. A
    // stereo input without a sidechain gives left, right, null, null.
    view.setDataToReferTo (channels, 4, (int) frames);
    processor->processBlock (view, noMidi);
}

// Applying first lets the block run with the host's new values; reporting last also sends changes
// queued while it ran. A block without a stereo output skips the audio but still exchanges
// parameters, so neither direction stalls.
clap_process_status ClapPlugin::process (const clap_process_t& block) noexcept
{
    parameters.apply (block.in_events);

    if (block.audio_outputs_count >= 1 && block.audio_outputs[0].channel_count >= 2)
    {
        // A host hands every port the same sample size (the ports ask for it).
        if (block.audio_outputs[0].data64 != nullptr)
            processIn (doubleView, &clap_audio_buffer_t::data64, block);
        else if (block.audio_outputs[0].data32 != nullptr)
            processIn (floatView, &clap_audio_buffer_t::data32, block);
    }

    parameters.report (block.out_events);
    // Asks the host to keep calling, even when the input is silent.
    return CLAP_PROCESS_CONTINUE;
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return ClapState::write (stream, state);
}

// The stream is read to its end before the processor is touched, so a failed read leaves the
// current settings in place.
bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    const auto state = ClapState::read (stream);
    if (! state)
        return false;
    {
        // A guard object, so that the flag is cleared even if setStateInformation throws. Its
        // block closes before the rescan, when normal reporting is already back.
        struct Loading
        {
            explicit Loading (ClapParameters& p) : parameters (p) { parameters.setLoadingState (true); }
            ~Loading() { parameters.setLoadingState (false); }
            ClapParameters& parameters;
        } loading { parameters };
        processor->setStateInformation (state->getData(), (int) state->getSize());
    }
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

// The work has finished when this returns, by either path, so callers may capture locals by
// reference. With no event loop, it takes the lock.
template <typename Work>
void ClapPlugin::onMessageThread (Work&& work)
{
    // Where the library's own thread runs the loop, the host's thread works on the editor
    // while that thread waits.
    if (eventLoop != nullptr && eventLoop->drivenByHost())
        work();
    else
    {
        const juce::MessageManagerLock lock;
        work();
    }
}

// A second create is refused while an editor exists. The loop comes first because onMessageThread
// consults it while the editor is being built. A scale the host set earlier is used; otherwise the
// desktop's is.
bool ClapPlugin::createEditor()
{
    if (editor != nullptr)
        return false;
    eventLoop = std::make_unique<ClapEventLoop> (host);
    const auto scale = hostScale ? *hostScale : DesktopScale::forNewEditor();
    onMessageThread ([&] { editor = std::make_unique<ClapEditor> (*processor, host, hostGui, scale); });
    return true;
}

// Reverse of creation: the loop must still be there while the editor is deleted, as
// onMessageThread asks it which way to go.
void ClapPlugin::destroyEditor()
{
    if (editor == nullptr)
        return;
    onMessageThread ([&] { editor.reset(); });
    eventLoop.reset();
}

// Also returns whatever the work returns, so false can mean either no editor or a refusal by the
// work itself.
bool ClapPlugin::withEditor (const std::function<bool (ClapEditor&)>& work)
{
    if (editor == nullptr)
        return false;
    bool result = false;
    onMessageThread ([&] { result = work (*editor); });
    return result;
}

// Ids are compared as text, since the host's string has its own address. Null tells the host that
// the extension is not supported.
const void* ClapPlugin::extension (const char* id) const noexcept
{
    struct Named
    {
        const char* id;
        const void* extension;
    };
    const Named extensions[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, stateExtension() },
        { CLAP_EXT_LATENCY, latencyExtension() },
        { CLAP_EXT_NOTE_PORTS, notePortsExtension() },
        { CLAP_EXT_GUI, guiExtension() },
        { CLAP_EXT_POSIX_FD_SUPPORT, ClapEventLoop::fdExtension() },
        { CLAP_EXT_TIMER_SUPPORT, ClapEventLoop::timerExtension() },
    };
    for (const auto& named : extensions)
        if (std::strcmp (named.id, id) == 0)
            return named.extension;
    return nullptr;
}

const clap_plugin_audio_ports_t ClapPlugin::audioPorts {
    [] (const clap_plugin_t* p, bool isInput) -> std::uint32_t { return (std::uint32_t) of (p).processor->getBusCount (isInput); },
    [] (const clap_plugin_t* p, std::uint32_t index, bool isInput, clap_audio_port_info_t* info)
    {
        return guarded (false, [&]
                        {
                            // getBus gives null for an index out of range, which becomes a plain
                            // false to the host.
                            auto* bus = of (p).processor->getBus (isInput, (int) index);
                            if (bus == nullptr || info == nullptr)
                                return false;
                            *info = {};
                            info->id = (clap_id) index;
                            bus->getName().copyToUTF8 (info->name, sizeof (info->name));
                            // The common sample size lets process choose float or double from
                            // output 0 alone and read the inputs with the same choice.
                            info->flags = CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE
                                          | (index == 0 ? (std::uint32_t) CLAP_AUDIO_PORT_IS_MAIN : 0u);
                            info->channel_count = (std::uint32_t) bus->getNumberOfChannels();
                            // Any width other than one or two channels is left without a named
                            // type.
                            info->port_type = info->channel_count == 2 ? CLAP_PORT_STEREO : info->channel_count == 1 ? CLAP_PORT_MONO : nullptr;
                            // Input 0 and output 0 name each other as a pair, so the host may give
                            // both one buffer; processIn allows for that. The sidechain has no
                            // partner.
                            info->in_place_pair = index == mainPortId ? mainPortId : CLAP_INVALID_ID;
                            return true;
                        });
    }
};

const clap_plugin_params_t ClapPlugin::params {
    [] (const clap_plugin_t* p) { return of (p).parameters.count(); },
    [] (const clap_plugin_t* p, std::uint32_t index, clap_param_info_t* info)
    { return info != nullptr && guarded (false, [&] { return of (p).parameters.info (index, *info); }); },
    [] (const clap_plugin_t* p, clap_id id, double* value) { return value != nullptr && of (p).parameters.value (id, *value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* display, std::uint32_t size)
    { return guarded (false, [&] { return of (p).parameters.valueToText (id, value, display, size); }); },
    [] (const clap_plugin_t* p, clap_id id, const char* display, double* value)
    { return value != nullptr && guarded (false, [&] { return of (p).parameters.textToValue (id, display, *value); }); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        // The same order as in process, for times when the host exchanges parameters without
        // running a block.
        of (p).parameters.apply (in);
        of (p).parameters.report (out);
    }
};

// The table is a function-local static, built at the first call and shared by all instances; the
// instance arrives with each call as p.
const void* ClapPlugin::stateExtension() noexcept
{
    static const clap_plugin_state_t extension {
        [] (const clap_plugin_t* p, const clap_ostream_t* stream)
        { return stream != nullptr && guarded (false, [&] { return of (p).saveState (*stream); }); },
        [] (const clap_plugin_t* p, const clap_istream_t* stream)
        { return stream != nullptr && guarded (false, [&] { return of (p).loadState (*stream); }); }
    };
    return &extension;
}

const void* ClapPlugin::latencyExtension() noexcept
{
    // A negative latency is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295.
    static const clap_plugin_latency_t extension { [] (const clap_plugin_t* p)
                                                   { return (std::uint32_t) juce::jmax (0, of (p).processor->getLatencySamples()); } };
    return &extension;
}

const void* ClapPlugin::notePortsExtension() noexcept
{
    // No note ports in either direction, which matches the empty MIDI buffer given to
    // processBlock.
    static const clap_plugin_note_ports_t extension { [] (const clap_plugin_t*, bool) -> std::uint32_t { return 0; },
                                                      [] (const clap_plugin_t*, std::uint32_t, bool, clap_note_port_info_t*) { return false; } };
    return &extension;
}

const void* ClapPlugin::guiExtension() noexcept
{
    static const clap_plugin_gui_t extension {
        // is_api_supported, get_preferred_api: embedded in the platform's windows only.
        [] (const clap_plugin_t*, const char* api, bool floating)
        { return ! floating && api != nullptr && std::strcmp (api, ClapEditor::windowApi()) == 0; },
        [] (const clap_plugin_t*, const char** api, bool* floating)
        {
            if (api == nullptr || floating == nullptr)
                return false;
            *api = ClapEditor::windowApi();
            *floating = false;
            return true;
        },
        // create, destroy
        [] (const clap_plugin_t* p, const char* api, bool floating)
        {
            // A floating window or another window API is refused before anything is built.
            return ! floating && api != nullptr && std::strcmp (api, ClapEditor::windowApi()) == 0
                && guarded (false, [&] { return of (p).createEditor(); });
        },
        [] (const clap_plugin_t* p) { guarded ([&] { of (p).destroyEditor(); }); },
        // set_scale: the host's scale wins over the desktop's, from now on.
        [] (const clap_plugin_t* p, double scale)
        {
            // Written as a negated range so that NaN is refused too, since its comparisons are
            // false: 1.5 passes, 0.1 and 9 do not.
            if (! (scale >= 0.25 && scale <= 8.0))
                return false;
            return guarded (false, [&]
                            {
                                auto& self = of (p);
                                self.hostScale = scale;
                                // The result is ignored on purpose: without an editor the stored
                                // scale is enough, and createEditor picks it up.
                                self.withEditor ([scale] (ClapEditor& e) { e.setScale (scale); return true; });
                                return true;
                            });
        },
        // get_size
        [] (const clap_plugin_t* p, std::uint32_t* width, std::uint32_t* height)
        {
            auto& self = of (p);
            if (self.editor == nullptr || width == nullptr || height == nullptr)
                return false;
            *width = self.editor->width();
            *height = self.editor->height();
            return true;
        },
        // can_resize, get_resize_hints, adjust_size: a fixed size.
        [] (const clap_plugin_t*) { return false; },
        [] (const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; },
        [] (const clap_plugin_t*, std::uint32_t*, std::uint32_t*) { return false; },
        // set_size: only the size it has.
        [] (const clap_plugin_t* p, std::uint32_t width, std::uint32_t height)
        {
            auto& self = of (p);
            return self.editor != nullptr && width == self.editor->width() && height == self.editor->height();
        },
        // set_parent, set_transient (floating windows only), suggest_title
        [] (const clap_plugin_t* p, const clap_window_t* window)
        {
            // Capturing the host's window pointer is fine because withEditor runs the work before
            // it returns.
            return window != nullptr && guarded (false, [&] { return of (p).withEditor ([window] (ClapEditor& e) { return e.setParent (*window); }); });
        },
        [] (const clap_plugin_t*, const clap_window_t*) { return false; },
        [] (const clap_plugin_t*, const char*) {},
        // show, hide
        [] (const clap_plugin_t* p) { return guarded (false, [&] { return of (p).withEditor ([] (ClapEditor& e) { e.show (true); return true; }); }); },
        [] (const clap_plugin_t* p) { return guarded (false, [&] { return of (p).withEditor ([] (ClapEditor& e) { e.show (false); return true; }); }); }
    };
    return &extension;
}
