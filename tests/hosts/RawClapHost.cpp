/*
 * Loads a CLAP library, drives one plug-in from it through the raw C interface, and offers the
 * same host to JUCE as a plug-in format. The constructor opens the library, initialises its entry
 * and creates the plug-in; activate has to succeed before process does anything. Parameter changes
 * wait in one queue until the next processed block or flush hands them over. What the plug-in
 * sends or asks for in return is recorded in the host's lists, and its registered timers and
 * descriptors run when the caller calls serve. The JUCE instance at the end translates buses,
 * normalised parameters and state onto that host.
 */
#include "RawClapHost.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include <algorithm>
#include <type_traits>
#include <cstring>
#include <map>

#if ! defined(_WIN32)
 #include <poll.h>
#endif

namespace
{
// A library's entry is initialised once however many of its plug-ins the process holds, and
// left with the last.
std::map<std::string, int>& entriesInUse()
{
    // Asking for a path not yet seen creates its count at 0, which is how the constructor knows
    // that it must call the entry's init.
    static std::map<std::string, int> uses;
    return uses;
}

// The list the plug-in sees, next to the vector its callbacks read. The vector is borrowed, so it
// has to outlive the call the list is passed to.
struct InputEvents
{
    clap_input_events_t list;
    const std::vector<clap_event_param_value_t>* events;
};

// The counterpart for events coming back: the plug-in pushes into the list, and its callback
// appends to a vector owned by the host.
struct OutputEvents
{
    clap_output_events_t list;
    std::vector<ClapEventSent>* sent;
};

// The result comes back with ctx null, because the struct's final address is known only to the
// caller. The caller must point ctx at its own copy before the plug-in sees the list, or the
// callbacks would dereference null.
InputEvents inputEventsOf (const std::vector<clap_event_param_value_t>& events)
{
    // The callbacks are plain function pointers and capture nothing, so they find the vector
    // through ctx. The header returned for an index points into that vector, which must not change
    // while the plug-in reads it.
    InputEvents in { { nullptr,
                       [] (const clap_input_events_t* l) { return (std::uint32_t) static_cast<const InputEvents*> (l->ctx)->events->size(); },
                       [] (const clap_input_events_t* l, std::uint32_t index)
                       { return &(*static_cast<const InputEvents*> (l->ctx)->events)[index].header; } },
                     &events };
    return in;
}

// Keeps parameter values and the begin and end of gestures, a gesture being recorded with the
// value 0.0. Other events are dropped but still reported as accepted, so the plug-in sees no full
// queue. As with the input list, the caller sets ctx.
OutputEvents outputEventsInto (std::vector<ClapEventSent>& sent)
{
    OutputEvents out { { nullptr,
                         [] (const clap_output_events_t* l, const clap_event_header_t* header)
                         {
                             auto& into = *static_cast<const OutputEvents*> (l->ctx)->sent;
                             if (header->type == CLAP_EVENT_PARAM_VALUE)
                             {
                                 const auto* event = reinterpret_cast<const clap_event_param_value_t*> (header);
                                 into.push_back ({ header->type, event->param_id, event->value });
                             }
                             else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
                                 into.push_back ({ header->type, reinterpret_cast<const clap_event_param_gesture_t*> (header)->param_id, 0.0 });
                             return true;
                         } },
                       &sent };
    return out;
}
} // namespace

RawClapHost::RawClapHost (const juce::String& path, ClapHostOffers offersIn, const char* pluginId) : offers (offersIn)
{
    sent.reserve (1024); // the plug-in's events never make the host allocate in its process call
    // These fields are filled before the library is opened, since the plug-in receives a pointer
    // to this struct and may call through it as early as its init.
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Tandrel's raw CLAP host";
    host.vendor = "QUILLFEN-AUDIO";
    host.url = "";
    host.version = "1.0";
    host.get_extension = hostExtension;
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};

    if (! library.open (path))
        return;
    entry = static_cast<const clap_plugin_entry_t*> (library.getFunction ("clap_entry"));
    if (entry == nullptr)
        return;
    entryPath = path.toStdString();
    auto& uses = entriesInUse()[entryPath];
    // With a count above 0 another host has already initialised this entry, and init is not called
    // again. For the second of two hosts on one path, uses is 1 here and becomes 2 below.
    entered = uses > 0 || entry->init (path.toRawUTF8());
    if (! entered)
        return;
    ++uses;

    const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        return;
    // Stops at the first descriptor with the wanted id; without an id, the first descriptor that
    // is not null is taken.
    for (std::uint32_t i = 0; i < factory->get_plugin_count (factory) && pluginDescriptor == nullptr; ++i)
        if (const auto* d = factory->get_plugin_descriptor (factory, i); d != nullptr && (pluginId == nullptr || std::strcmp (d->id, pluginId) == 0))
            pluginDescriptor = d;
    if (pluginDescriptor == nullptr)
        return;
    // The plug-in holds the address of the host member from here on, so this object must stay
    // where it is for as long as the plug-in lives.
    plugin = factory->create_plugin (factory, &host, pluginDescriptor->id);
    // A plug-in whose init fails still has to be destroyed. The pointer is then cleared so that
    // the destructor does not destroy it a second time.
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

// Undoes the constructor in reverse: editor, processing, plug-in, entry, library. The plug-in's
// code lives in the library, so closing that any earlier would leave the calls before it without
// code to run.
RawClapHost::~RawClapHost()
{
    closeEditor();
    deactivate();
    if (plugin != nullptr)
        plugin->destroy (plugin);
    plugin = nullptr;
    // A host whose init failed never raised the count and must not lower it. The entry's deinit
    // runs when the count returns to 0, so other hosts of the same path keep a working entry.
    if (entered && --entriesInUse()[entryPath] == 0)
        entry->deinit();
    library.close();
}

RawClapHost& RawClapHost::of (const clap_host_t* h) { return *static_cast<RawClapHost*> (h->host_data); }

// The tables are static because the plug-in may keep the returned pointers beyond this call. Hosts
// share them, so each callback that records something finds its own host through host_data. An
// unknown id, or an extension the offers leave out, gives null.
const void* RawClapHost::hostExtension (const clap_host_t* h, const char* id)
{
    static const clap_host_params_t params {
        [] (const clap_host_t* hh, clap_param_rescan_flags flags)
        {
            // Only rescans that include values are counted; a request about names or the parameter
            // list alone leaves the count as it was.
            if ((flags & CLAP_PARAM_RESCAN_VALUES) != 0)
                ++of (hh).rescans;
        },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* hh) { ++of (hh).flushesRequested; }
    };
    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* hh, std::uint32_t width, std::uint32_t height)
        {
            // The size is recorded and the request accepted, but no window is resized here.
            of (hh).resizes.push_back ({ width, height });
            return true;
        },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {}
    };
    static const clap_host_state_t state { [] (const clap_host_t*) {} };
    static const clap_host_latency_t latency { [] (const clap_host_t*) {} };
    static const clap_host_audio_ports_t ports { [] (const clap_host_t*, std::uint32_t) { return false; }, [] (const clap_host_t*, std::uint32_t) {} };
    static const clap_host_posix_fd_support_t descriptorSupport {
        [] (const clap_host_t* hh, int fd, clap_posix_fd_flags_t flags)
        {
            auto& self = of (hh);
            // A descriptor may be registered once. A second entry for the same number would make
            // serve report one event twice.
            if (std::any_of (self.descriptors.begin(), self.descriptors.end(), [fd] (const Descriptor& d) { return d.fd == fd; }))
                return false;
            self.descriptors.push_back ({ fd, flags });
            return true;
        },
        [] (const clap_host_t* hh, int fd, clap_posix_fd_flags_t flags)
        {
            // Changes the flags of a registered descriptor and refuses one that is not in the
            // list, rather than adding it.
            for (auto& d : of (hh).descriptors)
                if (d.fd == fd)
                {
                    d.flags = flags;
                    return true;
                }
            return false;
        },
        [] (const clap_host_t* hh, int fd)
        {
            auto& list = of (hh).descriptors;
            const auto before = list.size();
            list.erase (std::remove_if (list.begin(), list.end(), [fd] (const Descriptor& d) { return d.fd == fd; }), list.end());
            return list.size() != before;
        }
    };
    static const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* hh, std::uint32_t period, clap_id* timer)
        {
            auto& self = of (hh);
            // A period of 0 is raised to 1 ms; otherwise the timer would be due at every look and
            // serve would never wait.
            const auto interval = std::chrono::milliseconds (std::max<std::uint32_t> (period, 1));
            *timer = self.nextTimer++;
            self.timers.push_back ({ *timer, interval, std::chrono::steady_clock::now() + interval });
            return true;
        },
        [] (const clap_host_t* hh, clap_id timer)
        {
            auto& list = of (hh).timers;
            const auto before = list.size();
            list.erase (std::remove_if (list.begin(), list.end(), [timer] (const Timer& t) { return t.id == timer; }), list.end());
            return list.size() != before;
        }
    };

    const auto& self = of (h);
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &gui;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &state;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latency;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &ports;
    // Descriptor and timer support depend on what this host was told to offer, so a test can see
    // how the plug-in behaves on a host that lacks them.
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0 && self.offers.descriptors)
        return &descriptorSupport;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && self.offers.timers)
        return &timerSupport;
    return nullptr;
}

// Starts afresh even when already active: the old activation is ended first, then the port layout
// is read again and the buffers sized for it. maxFrames becomes the upper limit for the frames of
// later process calls, since the output buffers hold no more.
bool RawClapHost::activate (double sampleRate, std::uint32_t maxFrames)
{
    if (plugin == nullptr)
        return false;
    deactivate();
    inputCounts = portChannels (true);
    outputCounts = portChannels (false);
    inPairs.clear();
    if (const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS))
        for (std::uint32_t i = 0; i < outputCounts.size(); ++i)
        {
            clap_audio_port_info_t info {};
            // One entry per output port, at the same index as outputCounts. A port whose info
            // cannot be read counts as unpaired.
            inPairs.push_back (ports->get (plugin, i, false, &info) && info.in_place_pair != CLAP_INVALID_ID);
        }
    std::uint32_t outputChannels = 0;
    for (const auto count : outputCounts)
        outputChannels += count;
    // Allocated here so that processBlock need not. Two stereo output ports and 512 frames give
    // four vectors of 512 samples for each precision.
    apartFloat.assign (outputChannels, std::vector<float> (maxFrames));
    apartDouble.assign (outputChannels, std::vector<double> (maxFrames));
    isActive = plugin->activate (plugin, sampleRate, 1, maxFrames);
    return isActive;
}

// Returns at once when not active, so activate and the destructor can call it without checking.
// Processing is stopped before deactivation, the order CLAP requires.
void RawClapHost::deactivate()
{
    if (! isActive)
        return;
    if (processing)
        plugin->stop_processing (plugin);
    processing = false;
    plugin->deactivate (plugin);
    isActive = false;
}

std::vector<std::uint32_t> RawClapHost::portChannels (bool input) const
{
    std::vector<std::uint32_t> counts;
    if (const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS))
        for (std::uint32_t i = 0; i < ports->count (plugin, input); ++i)
        {
            clap_audio_port_info_t info {};
            // A port that cannot be described counts as 0 channels instead of being skipped, which
            // keeps the list's indices equal to the port indices.
            counts.push_back (ports->get (plugin, i, input, &info) ? info.channel_count : 0);
        }
    return counts;
}

// The channels of the ports lie one after another in one flat array, and the outputs are written
// back from its start. With two stereo inputs, port 0 reads channels 0 and 1 and port 1 reads 2
// and 3; a stereo output then replaces 0 and 1. Needs an active plug-in, and frames no larger than
// the maxFrames given to activate.
template <typename Sample>
void RawClapHost::processBlock (Sample* const* channels, int frames, bool sidechain, Buffers buffers)
{
    if (! isActive)
        return;
    // Processing starts with the first block after activation and goes on until deactivate stops
    // it.
    if (! processing)
        processing = plugin->start_processing (plugin);

    // Enough room for any plug-in these tests load; nothing here allocates.
    constexpr int most = 16;
    Sample* inputData[most] {};
    Sample* outputData[most] {};
    clap_audio_buffer_t inputs[most] {};
    clap_audio_buffer_t outputs[most] {};
    const auto point = [] (clap_audio_buffer_t& buffer, Sample** data, std::uint32_t count)
    {
        buffer.channel_count = count;
        if constexpr (std::is_same_v<Sample, double>)
            buffer.data64 = count > 0 ? data : nullptr;
        else
            buffer.data32 = count > 0 ? data : nullptr;
    };

    // Picks the buffers that match the sample type at compile time; the lambda returns a
    // reference, so no vectors are copied.
    auto& apart = [this]() -> auto& { if constexpr (std::is_same_v<Sample, double>) return apartDouble; else return apartFloat; }();
    int next = 0;
    for (size_t port = 0; port < inputCounts.size() && port < most; ++port)
    {
        // Without a sidechain, ports after the first are still passed but have 0 channels and null
        // data. The position below advances by the port's full count all the same, so a later port
        // keeps its place in the array.
        const auto count = port == 0 || sidechain ? inputCounts[port] : 0;
        for (std::uint32_t c = 0; c < count && next < most; ++c)
            inputData[next + (int) c] = channels[next + (int) c];
        point (inputs[port], inputData + next, count);
        next += (int) inputCounts[port];
    }
    next = 0;
    for (size_t port = 0; port < outputCounts.size() && port < most; ++port)
    {
        // In place, the output pointer is the caller's own channel, the same memory the input at
        // that position reads. Ports without a declared pair get separate buffers even when
        // in-place processing is asked for.
        const bool inPlace = buffers == Buffers::inPlaceWherePaired && port < inPairs.size() && inPairs[port];
        for (std::uint32_t c = 0; c < outputCounts[port] && next + (int) c < most; ++c)
            outputData[next + (int) c] = inPlace ? channels[next + (int) c] : apart[(size_t) (next + (int) c)].data();
        point (outputs[port], outputData + next, outputCounts[port]);
        next += (int) outputCounts[port];
    }

    // ctx is set on this local copy, which stays put until process returns.
    auto in = inputEventsOf (queued);
    in.list.ctx = &in;
    auto out = outputEventsInto (sent);
    out.list.ctx = &out;

    clap_process_t block {};
    // -1 tells the plug-in that no steady clock is available. The transport pointer stays null
    // from the initialisation above.
    block.steady_time = -1;
    block.frames_count = (std::uint32_t) frames;
    block.audio_inputs = inputs;
    block.audio_inputs_count = (std::uint32_t) inputCounts.size();
    block.audio_outputs = outputs;
    block.audio_outputs_count = (std::uint32_t) outputCounts.size();
    block.in_events = &in.list;
    block.out_events = &out.list;
    plugin->process (plugin, &block);
    // The events have been delivered and must not reach the next block too. Clearing keeps the
    // vector's capacity.
    queued.clear();

    // By now next is the total of output channels. Separate buffers are copied back only after the
    // plug-in has finished, so it read untouched input throughout; channels processed in place
    // already hold their result.
    for (int c = 0; c < next && c < most; ++c)
        if (outputData[c] != channels[c])
            std::copy (outputData[c], outputData[c] + frames, channels[c]);
}

void RawClapHost::process (float* const* channels, int frames, bool sidechain, Buffers buffers) { processBlock (channels, frames, sidechain, buffers); }
void RawClapHost::process (double* const* channels, int frames, bool sidechain, Buffers buffers) { processBlock (channels, frames, sidechain, buffers); }

std::vector<clap_param_info_t> RawClapHost::parameters() const
{
    std::vector<clap_param_info_t> found;
    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        for (std::uint32_t i = 0; i < params->count (plugin); ++i)
        {
            clap_param_info_t info {};
            if (params->get_info (plugin, i, &info))
                found.push_back (info);
        }
    return found;
}

// Returns -1.0 when the plug-in has no parameter extension. A parameter whose range includes -1
// can return the same number, so it is no certain sign of failure. A change still in the queue
// does not show here.
double RawClapHost::parameterValue (clap_id id) const
{
    double value = -1.0;
    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        params->get_value (plugin, id, &value);
    return value;
}

std::string RawClapHost::valueText (clap_id id, double value) const
{
    char text[CLAP_NAME_SIZE] {};
    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); params == nullptr || ! params->value_to_text (plugin, id, value, text, sizeof (text)))
        return {};
    return text;
}

// An empty result means the text was not understood, which keeps it apart from a text that really
// means 0.
std::optional<double> RawClapHost::valueFromText (clap_id id, const char* text) const
{
    double value = 0.0;
    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); params == nullptr || ! params->text_to_value (plugin, id, text, &value))
        return std::nullopt;
    return value;
}

// Stores the change without telling the plug-in; it arrives with the next processed block or
// flush. Several changes queued for one parameter are delivered in the order they were made.
void RawClapHost::queueParameter (clap_id id, double value)
{
    clap_event_param_value_t event {};
    // The time is 0, so the change applies from the first sample of the block it arrives with.
    event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    event.note_id = -1;
    // -1 is CLAP's wildcard: the value addresses the parameter as a whole, not a single note,
    // port, channel or key.
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    queued.push_back (event);
}

// Delivers the queue without audio and collects what the plug-in answers. Without the parameter
// extension the queue is left as it is.
void RawClapHost::flush()
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    if (params == nullptr)
        return;
    auto in = inputEventsOf (queued);
    in.list.ctx = &in;
    auto out = outputEventsInto (sent);
    out.list.ctx = &out;
    params->flush (plugin, &in.list, &out.list);
    queued.clear();
}

// The plug-in may write in as many pieces as it likes; each is appended whole and reported as
// fully written. If the save fails, bytes already written are discarded and the result is empty.
std::vector<char> RawClapHost::saveState() const
{
    std::vector<char> bytes;
    clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t
                            {
                                auto& into = *static_cast<std::vector<char>*> (s->ctx);
                                into.insert (into.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
                                return (std::int64_t) size;
                            } };
    if (const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE); state == nullptr || ! state->save (plugin, &stream))
        return {};
    return bytes;
}

// Hands the state out in reads of at most chunk bytes, to exercise a plug-in that must cope with
// short reads. Ten bytes with a chunk of 4 arrive as 4, 4 and 2, then 0 for the end. The chunk
// must be above 0, or the first read would already look like the end.
bool RawClapHost::loadState (const std::vector<char>& bytes, std::size_t chunk)
{
    struct Reading
    {
        const std::vector<char>& bytes;
        std::size_t chunk, at;
    } reading { bytes, chunk, 0 };
    clap_istream_t stream { &reading, [] (const clap_istream_t* s, void* data, std::uint64_t size) -> std::int64_t
                            {
                                auto& r = *static_cast<Reading*> (s->ctx);
                                // The smallest of what was asked for, the chunk and what is left,
                                // so a read stops at the last byte however large the plug-in's
                                // buffer is.
                                const auto n = std::min<std::size_t> ({ (std::size_t) size, r.chunk, r.bytes.size() - r.at });
                                std::memcpy (data, r.bytes.data() + r.at, n);
                                r.at += n;
                                return (std::int64_t) n;
                            } };
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state != nullptr && state->load (plugin, &stream);
}

namespace
{
#if defined(_WIN32)
const char* const windowApi = CLAP_WINDOW_API_WIN32;
#else
const char* const windowApi = CLAP_WINDOW_API_X11;
#endif
} // namespace

// Creates an embedded editor, not a floating one, and sets the scale before any parent is
// attached. A second call without closeEditor in between fails. If the plug-in refuses the scale
// the result is false, but the editor exists and closeEditor still has to destroy it.
bool RawClapHost::createEditor (std::optional<double> scale)
{
    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    if (gui == nullptr || guiCreated || ! gui->create (plugin, windowApi, false))
        return false;
    guiCreated = true;
    return ! scale || gui->set_scale (plugin, *scale);
}

bool RawClapHost::setEditorScale (double scale)
{
    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    return gui != nullptr && gui->set_scale (plugin, scale);
}

// Needs createEditor first. Showing is attempted only once the plug-in has accepted the parent
// window.
bool RawClapHost::attachEditor (std::uintptr_t parent)
{
    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    if (gui == nullptr || ! guiCreated)
        return false;
    clap_window_t window {};
    window.api = windowApi;
    window.uptr = parent;
    return gui->set_parent (plugin, &window) && gui->show (plugin);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> RawClapHost::editorSize() const
{
    std::uint32_t width = 0, height = 0;
    if (const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI); ! guiCreated || gui == nullptr || ! gui->get_size (plugin, &width, &height))
        return std::nullopt;
    return std::make_pair (width, height);
}

// Does nothing when no editor was created, so the destructor can call it after a caller already
// has. Clearing the flag allows createEditor to be used again.
void RawClapHost::closeEditor()
{
    if (! guiCreated)
        return;
    if (const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI))
    {
        gui->hide (plugin);
        gui->destroy (plugin);
    }
    guiCreated = false;
}

// One turn of the host's event loop: waits until a descriptor is ready, a timer is due or the
// longest time has passed, then calls the plug-in back on the calling thread. Without calls to
// this, registered timers and descriptors stay silent.
void RawClapHost::serve (std::chrono::milliseconds longest)
{
    auto wake = std::chrono::steady_clock::now() + longest;
    for (const auto& t : timers)
        wake = std::min (wake, t.next);
    // Rounded up so that the wait does not end just before a timer is due: 2.3 ms left gives 3.
    // For an overdue timer the number can be negative, which poll would take as waiting without
    // limit, hence the clamp to 0 where it is used.
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds> (wake - std::chrono::steady_clock::now()).count();

   #if ! defined(_WIN32)
    // A copy of the list, because the plug-in may register or remove descriptors from within
    // on_fd. For the same reason each one is looked up again before its call. With nothing
    // registered, poll simply sleeps for the timeout.
    std::vector<pollfd> watched;
    for (const auto& d : descriptors)
        watched.push_back ({ d.fd, (short) ((d.flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0), 0 });
    const auto* fdSupport = extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    if (poll (watched.data(), watched.size(), (int) std::max<long long> (timeout, 0)) > 0 && fdSupport != nullptr)
        for (const auto& p : watched)
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0
                && std::any_of (descriptors.begin(), descriptors.end(), [&] (const Descriptor& d) { return d.fd == p.fd; }))
                fdSupport->on_fd (plugin, p.fd, (p.revents & POLLIN) != 0 ? CLAP_POSIX_FD_READ : CLAP_POSIX_FD_ERROR);
   #else
    juce::Thread::sleep ((int) std::max<long long> (timeout, 0));
   #endif

    const auto now = std::chrono::steady_clock::now();
    // The due ids are gathered before any callback runs, since on_timer may add or remove timers
    // and so invalidate an iteration over the list. A timer that an earlier callback removed is
    // skipped below.
    std::vector<clap_id> due;
    for (auto& t : timers)
        if (t.next <= now)
        {
            due.push_back (t.id);
            // Counted from now, not from the missed time, so late ticks are not made up: a 10 ms
            // timer served 35 ms late fires once, then waits another 10 ms.
            t.next = now + t.period;
        }
    if (const auto* timerSupport = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT))
        for (const auto id : due)
            if (std::any_of (timers.begin(), timers.end(), [id] (const Timer& t) { return t.id == id; }))
                timerSupport->on_timer (plugin, id);
}

//==============================================================================
namespace
{
// One and two channels get their named layouts; other counts become discrete channels, with no
// speaker positions assumed.
juce::AudioChannelSet channelsOf (std::uint32_t count)
{
    return count == 1 ? juce::AudioChannelSet::mono() : count == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::discreteChannels ((int) count);
}

// Presents a loaded host to JUCE as a plug-in instance and owns it. The host must be loaded, since
// the descriptor and the extensions are used without a check.
class RawClapInstance final : public juce::AudioPluginInstance
{
public:
    // The base class is initialised first, so the buses are read while hostIn still holds the
    // host; the move into the member comes after that.
    RawClapInstance (std::unique_ptr<RawClapHost> hostIn, juce::String pathIn)
        : AudioPluginInstance (busesOf (*hostIn)), host (std::move (hostIn)), path (std::move (pathIn))
    {
        for (const auto& info : host->parameters())
            addHostedParameter (std::make_unique<Parameter> (*host, info));
        if (const auto* latency = host->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY))
            setLatencySamples ((int) latency->get (host->instance()));
    }

    // The plug-in goes before the base class destroys the parameters, which keep a reference to
    // the host and so must not use it in their destruction.
    ~RawClapInstance() override { host.reset(); }

    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        const auto* descriptor = host->descriptor();
        d.name = d.descriptiveName = descriptor->name;
        d.pluginFormatName = "CLAP";
        d.category = descriptor->features != nullptr && descriptor->features[0] != nullptr ? descriptor->features[0] : "";
        d.manufacturerName = descriptor->vendor;
        d.version = descriptor->version;
        d.fileOrIdentifier = path;
        // JUCE wants a number where CLAP has a text id, so the number is a hash of that id: the
        // same id gives the same number wherever the file lies.
        d.uniqueId = d.deprecatedUid = juce::String (descriptor->id).hashCode();
        d.isInstrument = false;
        // A plug-in counts as an instrument if any entry of its null-terminated feature list says
        // so, not just the first, which supplies the category.
        for (auto** feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
            d.isInstrument = d.isInstrument || std::strcmp (*feature, "instrument") == 0;
        d.numInputChannels = getTotalNumInputChannels();
        d.numOutputChannels = getTotalNumOutputChannels();
        d.hasSharedContainer = false;
    }

    const juce::String getName() const override { return host->descriptor()->name; }
    void prepareToPlay (double rate, int block) override { host->activate (rate, (std::uint32_t) block); }
    void releaseResources() override { host->deactivate(); }
    bool supportsDoublePrecisionProcessing() const override { return true; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { processIn (buffer); }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { processIn (buffer); }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return host->extension<clap_plugin_gui_t> (CLAP_EXT_GUI) != nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // A save that fails leaves an empty block, as saveState returns no bytes then.
    void getStateInformation (juce::MemoryBlock& block) override
    {
        const auto bytes = host->saveState();
        block.replaceAll (bytes.data(), bytes.size());
    }

    void setStateInformation (const void* data, int size) override
    {
        host->loadState (std::vector<char> (static_cast<const char*> (data), static_cast<const char*> (data) + size));
    }

private:
    static BusesProperties busesOf (const RawClapHost& host)
    {
        BusesProperties buses;
        if (const auto* ports = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS))
            for (const bool input : { true, false })
                for (std::uint32_t i = 0; i < ports->count (host.instance(), input); ++i)
                {
                    clap_audio_port_info_t info {};
                    if (ports->get (host.instance(), i, input, &info))
                        buses.addBus (input, info.name, channelsOf (info.channel_count), true);
                }
        return buses;
    }

    // Values in the plug-in's units, shown to the framework as 0 to 1.
    class Parameter final : public HostedParameter
    {
    public:
        Parameter (RawClapHost& hostIn, const clap_param_info_t& infoIn) : host (hostIn), info (infoIn) {}

        float getValue() const override { return (float) toNormal (host.parameterValue (info.id)); }
        // While the plug-in is active the change waits for the next block; otherwise no block
        // would come to carry it, so it is flushed at once. Until delivery, getValue still returns
        // the plug-in's old value.
        void setValue (float value) override
        {
            host.queueParameter (info.id, fromNormal (value));
            if (! host.active())
                host.flush();
        }
        float getDefaultValue() const override { return (float) toNormal (info.default_value); }
        juce::String getName (int length) const override { return juce::String (info.name).substring (0, length); }
        juce::String getLabel() const override { return {}; }
        juce::String getText (float value, int) const override { return host.valueText (info.id, fromNormal (value)); }
        // Text the plug-in cannot read gives the default value, not 0.
        float getValueForText (const juce::String& text) const override
        {
            return (float) toNormal (host.valueFromText (info.id, text.toRawUTF8()).value_or (info.default_value));
        }
        bool isDiscrete() const override { return (info.flags & CLAP_PARAM_IS_STEPPED) != 0; }
        bool isBoolean() const override { return isDiscrete() && info.max_value - info.min_value == 1.0; }
        // Both ends of a stepped range count: 0 to 3 has 4 steps. A stepped range of 0 to 1 has 2,
        // and is what isBoolean recognises.
        int getNumSteps() const override { return isDiscrete() ? (int) (info.max_value - info.min_value) + 1 : AudioProcessor::getDefaultNumParameterSteps(); }
        juce::String getParameterID() const override { return juce::String (info.id); }

    private:
        // A linear mapping, and fromNormal is its inverse: in a range of -20 to 20, the value 10
        // becomes 30 / 40 = 0.75, and 0.75 becomes -20 + 0.75 * 40 = 10 again.
        double toNormal (double plain) const { return (plain - info.min_value) / (info.max_value - info.min_value); }
        double fromNormal (double normal) const { return info.min_value + normal * (info.max_value - info.min_value); }

        RawClapHost& host;
        const clap_param_info_t info;
    };

    template <typename Sample>
    void processIn (juce::AudioBuffer<Sample>& buffer)
    {
        // A buffer with fewer than four channels is left unchanged and the plug-in is not run, so
        // queued parameter changes go on waiting.
        if (buffer.getNumChannels() >= 4)
            host->process (buffer.getArrayOfWritePointers(), buffer.getNumSamples());
    }

    std::unique_ptr<RawClapHost> host;
    const juce::String path;
};
} // namespace

// Loads the plug-in for real to describe it, and unloads it on return. It adds at most one
// description per file, for the first plug-in the library lists; a file that does not load adds
// none. The results array takes ownership.
void RawClapFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& file)
{
    auto host = std::make_unique<RawClapHost> (file);
    if (! host->loaded())
        return;
    RawClapInstance instance (std::move (host), file);
    auto description = std::make_unique<juce::PluginDescription>();
    instance.fillInPluginDescription (*description);
    results.add (description.release());
}

juce::StringArray RawClapFormat::searchPathsForPlugins (const juce::FileSearchPath& folders, bool recursive, bool)
{
    juce::StringArray found;
    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& file : folders[i].findChildFiles (juce::File::findFiles, recursive, "*.clap"))
            found.add (file.getFullPathName());
    return found;
}

// The callback runs before this returns, with either an instance or an error text. The instance
// only notes the rate and block size; the plug-in is activated later, by prepareToPlay.
void RawClapFormat::createPluginInstance (const juce::PluginDescription& description, double sampleRate, int blockSize, PluginCreationCallback callback)
{
    auto host = std::make_unique<RawClapHost> (description.fileOrIdentifier);
    if (! host->loaded())
    {
        callback (nullptr, "the CLAP plug-in could not be made");
        return;
    }
    auto instance = std::make_unique<RawClapInstance> (std::move (host), description.fileOrIdentifier);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    callback (std::move (instance), {});
}
