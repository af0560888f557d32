// A MIDI connection of a component; the plug-in takes no MIDI, so nothing of it is used.
#pragma once

class AAX_IMIDINode;
