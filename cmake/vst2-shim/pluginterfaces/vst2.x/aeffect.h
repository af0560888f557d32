// The plug-in's VST2 interface, from the free FST headers through fst-vst2.h beside this file.
#pragma once
#include "fst-vst2.h"
