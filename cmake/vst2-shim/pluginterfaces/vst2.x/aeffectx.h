// See aeffect.h beside this file.
#pragma once
#include "fst-vst2.h"
