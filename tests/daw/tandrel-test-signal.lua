ardour {
	["type"]    = "dsp",
	name        = "Tandrel Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Tandrel tests",
	description = [[Writes a reproducible noise sequence while Ardour bounces a track; silence otherwise.]]
}

-- The sequence restarts at the first bounce block after any realtime block. Ardour bounces
-- in blocks of 8192 samples with realtime processing blocked, and the engine's own blocks
-- are smaller, so every bounce starts the sequence at sample 0 whatever ran before it.
local bounce_block = 8192

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_params ()
	return
	{
		{ ["type"] = "input", name = "Seed", min = 0, max = 1000, default = 1, integer = true },
		{ ["type"] = "input", name = "Amplitude", min = 0, max = 1, default = 0.5 },
	}
end

local state = { 0, 0 }
local armed = true

function dsp_run (ins, outs, n_samples)
	local ctrl = CtrlPorts:array ()
	if n_samples ~= bounce_block then
		armed = true
		for c = 1, 2 do
			ARDOUR.DSP.memset (outs[c], 0, n_samples)
		end
		return
	end
	if armed then
		armed = false
		local seed = math.floor (ctrl[1] + 0.5)
		state = { 2 * seed + 1, 2 * seed + 2 }
	end
	local amplitude = ctrl[2]
	for c = 1, 2 do
		local x = state[c]
		local out = outs[c]:array ()
		for i = 1, n_samples do
			-- 32-bit LCG; the top 24 bits give a value a float holds exactly.
			x = (x * 1664525 + 1013904223) & 0xffffffff
			out[i] = ((x >> 8) / 16777216.0 - 0.5) * amplitude
		end
		state[c] = x
	end
end
