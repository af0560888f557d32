-- Tandrel in Ardour, headless: a track "Main" with Tandrel on it, a track "Side" feeding
-- Tandrel's sidechain input and nothing else, the gain set away from unity, then the master
-- bus written to a file. Run by run-ardour-test.sh with ardour7-lua, twice:
--
--   ardour7-lua ardour-sidechain.lua create SESSION_DIR NAME FORMAT HOW OUT_DIR OUT_NAME \
--               LENGTH GAIN_VALUE LV2_URI MAIN_SEED MAIN_AMPLITUDE SIDE_SEED SIDE_AMPLITUDE
--   ardour7-lua ardour-sidechain.lua reload SESSION_DIR NAME FORMAT HOW OUT_DIR OUT_NAME \
--               LENGTH GAIN_VALUE LV2_URI
--
-- "create" builds and saves the session, "reload" loads the saved one and checks that the
-- plug-in, its sidechain routing and its parameters came back. HOW is "export" (Ardour's
-- export of the master bus, OUT_DIR/OUT_NAME.wav) or "capture" (a track records the master
-- bus while the transport rolls in real time; OUT_DIR/OUT_NAME.sources names its two mono
-- files). Any failed check raises a Lua error, which makes ardour7-lua exit 1.

local mode, session_dir, session_name, format, how, out_dir, out_name = arg[1], arg[2], arg[3], arg[4], arg[5], arg[6], arg[7]
local length = math.tointeger (tonumber (arg[8]))
local gain_value = tonumber (arg[9])
local lv2_uri = arg[10]

assert (mode == "create" or mode == "reload", "mode must be create or reload")
assert (format == "lv2" or format == "vst3", "format must be lv2 or vst3")
assert (how == "export" or how == "capture", "how must be export or capture")
assert (length and length > 0 and gain_value, "length and gain value are required")

-- Ardour bounces in blocks of this size; the test signal generator relies on the engine's
-- own blocks being different (see tandrel-test-signal.lua).
local bounce_block = 8192

-- The plug-in type Ardour's plug-in list gives the format.
local plugin_type = format == "lv2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3

-- The preset in tests/daw/export: 32-bit float WAV at the session rate, named after the export.
local export_preset = "e8160243-bfb0-42cd-9745-ed45879151ff"

-- Flushed at once, so that the log shows how far a run got even if the process dies.
local function say (...)
	print ("ardour-sidechain:", ...)
	io.stdout:flush ()
end

-- Tandrel's parameter with the given ID ("dbMain", "dbEnable") as an Ardour automation
-- control: a plug-in parameter named after its label, in both formats (in LV2, a control
-- port whose symbol is the ID).
local parameter_labels = { dbMain = "Gain", dbEnable = "Enable" }

local function control (proc, id)
	local automatable = proc:to_insert ():to_automatable ()
	local wanted = parameter_labels[id]
	for param in automatable:all_automatable_params ():iter () do
		local ac = automatable:automation_control (param, false)
		if not ac:isnil () and ac:name () == wanted then
			return ac
		end
	end
	error ("Tandrel has no control named " .. wanted)
end

-- Lets a few engine cycles run so that routing and parameter changes have reached the
-- audio thread; returns when they have, not after a fixed time.
local function settle ()
	assert (ARDOUR.LuaAPI.wait_for_process_callback (4, 10000), "the engine does not run")
end

local function find_tandrel ()
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.name == "Tandrel" and p.type == plugin_type then
			return p
		end
	end
	return nil
end

-- Fills a track's playlist with one region of the test signal, made by bouncing the
-- generator on the track itself; the generator is removed afterwards.
local function fill_track (track, seed, amplitude)
	local gen = ARDOUR.LuaAPI.new_luaproc (Session, "Tandrel Test Signal")
	assert (not gen:isnil (), "the test signal generator script was not found")
	assert (track:add_processor_by_index (gen, 0, nil, true) == 0, "cannot add the generator")
	assert (ARDOUR.LuaAPI.set_processor_param (gen, 0, seed))
	assert (ARDOUR.LuaAPI.set_processor_param (gen, 1, amplitude))

	local itt = ARDOUR.InterThreadInfo ()
	local region = track:bounce_range (0, length, itt, gen, true, track:name () .. "-signal", false)
	assert (not region:isnil (), "bounce failed on " .. track:name ())
	assert (region:length ():samples () == length, "bounced region has the wrong length")
	assert (track:remove_processor (gen, nil, true) == 0, "cannot remove the generator")

	-- Ardour fades every region in and out over 64 samples by default; the test signal
	-- must reach the plug-in unchanged from the first sample to the last.
	local audio_region = region:to_audioregion ()
	audio_region:set_fade_in_active (false)
	audio_region:set_fade_out_active (false)
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
	assert (track:playlist ():n_regions () == 1)
end

-- The session's routing after create, and again after reload: Main's inputs free, Main into
-- the master bus, Side only into Tandrel's sidechain input, channel for channel.
local function check_routing (main, side, proc)
	local pi = proc:to_insert ()
	assert (pi:has_sidechain (), "Tandrel has no sidechain input")
	local sidechain = pi:sidechain_input ()
	assert (sidechain:n_ports ():n_audio () == 2, "the sidechain input has " .. sidechain:n_ports ():n_audio () .. " audio ports, not 2")

	local master = Session:master_out ()

	for c = 0, 1 do
		assert (not main:input ():audio (c):connected (), "Main's input " .. c .. " is connected")
		local side_out = side:output ():audio (c)
		for m = 0, 1 do
			assert (not side_out:connected_to (master:input ():audio (m):name ()), "Side still reaches the master bus")
			assert (side_out:connected_to (sidechain:audio (m):name ()) == (m == c),
			        "Side's output " .. c .. " and sidechain input " .. m .. " are " .. (m == c and "not " or "") .. "connected")
		end
		assert (main:output ():audio (c):connected_to (master:input ():audio (c):name ()), "Main's output " .. c .. " does not reach the master bus")
	end
	say ("sidechain input", sidechain:name (), "ports", sidechain:audio (0):name (), sidechain:audio (1):name ())
end

-- Ardour's controls show the values the plug-in uses, after a reload too (it saves the
-- values of the LV2 control ports with the plug-in's own state); the export shows what the
-- plug-in really does with them.
local function check_parameters (proc)
	local gain = control (proc, "dbMain"):get_value ()
	local enable = control (proc, "dbEnable"):get_value ()
	say (string.format ("Ardour's Gain control %.9g, Enable control %.9g", gain, enable))
	assert (math.abs (gain - gain_value) < 1e-6, "Gain control is " .. gain .. ", not " .. gain_value)
	assert (enable > 0.5, "Enable control is off")
end

local function report_latencies (main, proc)
	say ("plug-in latency", proc:to_insert ():signal_latency (),
	     "Main latency", main:signal_latency (),
	     "worst output latency", Session:worst_output_latency ())
end

local function export (main, proc)
	settle ()
	local e = Session:simple_export ()
	assert (e:set_preset (export_preset), "the export preset was not found")
	e:set_folder (out_dir)
	e:set_name (out_name)
	e:set_range (0, length)
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "export failed")
	say ("exported", out_dir .. "/" .. out_name .. ".wav")
	report_latencies (main, proc)
end

-- The track that records the master bus: its input takes the master bus's outputs, its
-- output goes nowhere (into the master bus it would feed itself).
local function capture_track ()
	local track = Session:route_by_name ("Capture")
	if track:isnil () then
		local list = Session:new_audio_track (2, 2, nil, 1, "Capture", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
		assert (list:size () == 1, "cannot add the capture track")
		track = list:front ()
	end
	local master = Session:master_out ()
	for c = 0, 1 do
		track:input ():audio (c):disconnect_all ()
		track:output ():audio (c):disconnect_all ()
		assert (track:input ():audio (c):connect (master:output ():audio (c):name ()) == 0, "cannot connect the capture track")
	end
	return track:to_track ()
end

local function wait_until (done)
	while not done () do
		assert (ARDOUR.LuaAPI.wait_for_process_callback (1, 10000), "the engine does not run")
	end
end

-- Records the master bus from sample 0 for the signal's length and one second more, in real
-- time through Ardour's disk writer, and names the take's files in OUT_DIR/OUT_NAME.sources.
local function capture (main, proc)
	local trs = ARDOUR.TransportRequestSource.TRS_UI
	-- A fade at each transport start and stop would change the first and last samples.
	Session:cfg ():set_use_transport_fades (false)
	local track = capture_track ()
	local playlist = track:playlist ()
	-- Only this run's take is left on the track.
	local old = {}
	for region in playlist:region_list ():iter () do
		old[#old + 1] = region
	end
	for _, region in ipairs (old) do
		playlist:remove_region (region)
	end

	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, trs)
	wait_until (function () return Session:transport_stopped () and Session:transport_sample () == 0 end)
	track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record (false)
	settle ()
	Session:request_roll (trs)
	wait_until (function () return Session:transport_sample () >= length + Session:sample_rate () end)
	Session:request_stop (false, false, trs)
	wait_until (function () return Session:transport_stopped () end)
	Session:disable_record (false, false)
	track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	settle ()

	local take = nil
	for region in playlist:region_list ():iter () do
		assert (take == nil, "more than one take on the capture track")
		take = region:to_audioregion ()
	end
	assert (take and not take:isnil (), "nothing was recorded")
	assert (take:n_channels () == 2, "the take has " .. take:n_channels () .. " channels")
	assert (take:position ():samples () == 0 and take:start ():samples () == 0, "the take does not start at sample 0")
	local file = assert (io.open (out_dir .. "/" .. out_name .. ".sources", "w"))
	for c = 0, 1 do
		file:write (take:source (c):to_filesource ():path (), "\n")
	end
	file:close ()
	say ("captured", take:name (), "length", take:length ():samples ())
	report_latencies (main, proc)
end

local function write_output (main, proc)
	if how == "export" then
		export (main, proc)
	else
		capture (main, proc)
	end
end

local function find_route (name)
	local route = Session:route_by_name (name)
	assert (not route:isnil (), "no route named " .. name)
	return route
end

-- The one Tandrel instance on Main.
local function find_insert (main)
	local found = nil
	local i = 0
	repeat
		local proc = main:nth_plugin (i)
		if not proc:isnil () and proc:to_insert ():plugin (0):name () == "Tandrel" then
			assert (found == nil, "more than one Tandrel on Main")
			found = proc
		end
		i = i + 1
	until proc:isnil ()
	assert (found, "Tandrel is not on Main")
	assert (found:to_insert ():type () == plugin_type, "Tandrel on Main is not the " .. format .. " plug-in")
	return found
end

local function create ()
	local main_seed, main_amplitude = tonumber (arg[11]), tonumber (arg[12])
	local side_seed, side_amplitude = tonumber (arg[13]), tonumber (arg[14])

	assert (create_session (session_dir, session_name, 48000), "cannot create the session")
	assert (Session:get_block_size () ~= bounce_block, "engine block size equals the bounce block size")
	say ("engine block size", Session:get_block_size (), "sample rate", Session:sample_rate ())

	local tracks = {}
	for _, name in ipairs ({ "Main", "Side" }) do
		local list = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
		assert (list:size () == 1, "cannot add track " .. name)
		local track = list:front ()
		assert (track:name () == name, "track is named " .. track:name () .. ", not " .. name)
		-- No input may add to the bounced signal during the export.
		for c = 0, 1 do
			track:input ():audio (c):disconnect_all ()
		end
		tracks[name] = track
	end
	local main, side = tracks.Main, tracks.Side

	fill_track (main, main_seed, main_amplitude)
	fill_track (side, side_seed, side_amplitude)

	local info = find_tandrel ()
	assert (info, "Ardour did not find the " .. format .. " Tandrel")
	say ("found", info.name, info.unique_id, info.path)
	if format == "lv2" then
		assert (info.unique_id == lv2_uri, "LV2 URI is " .. info.unique_id .. ", not " .. lv2_uri)
	end

	local proc = ARDOUR.LuaAPI.new_plugin (Session, info.unique_id, plugin_type, "")
	assert (not proc:isnil (), "cannot instantiate Tandrel")
	assert (main:add_processor_by_index (proc, 0, nil, true) == 0, "cannot add Tandrel to Main")
	assert (main:add_sidechain (proc), "cannot add a sidechain input to Tandrel")

	local sidechain = proc:to_insert ():sidechain_input ()
	-- Ardour gives a new sidechain input as many ports as the plug-in has sidechain pins;
	-- the sidechain bus is stereo, so anything else is a finding, not something to patch over.
	say ("sidechain ports", sidechain:n_ports ():n_audio ())

	for c = 0, 1 do
		local port = side:output ():audio (c)
		port:disconnect_all ()
		assert (port:connect (sidechain:audio (c):name ()) == 0, "cannot connect Side to the sidechain input")
	end

	control (proc, "dbMain"):set_value (gain_value, PBD.GroupControlDisposition.NoGroup)
	control (proc, "dbEnable"):set_value (1, PBD.GroupControlDisposition.NoGroup)
	settle ()

	check_routing (main, side, proc)
	check_parameters (proc)
	write_output (main, proc)

	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
	say ("saved", session_dir)
end

local function reload ()
	assert (load_session (session_dir, session_name), "cannot load the session")
	local main, side = find_route ("Main"), find_route ("Side")
	local proc = find_insert (main)
	settle ()
	check_routing (main, side, proc)
	check_parameters (proc)
	write_output (main, proc)
end

if mode == "create" then
	create ()
else
	reload ()
end

close_session ()
say ("done", mode)
