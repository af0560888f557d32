// The plug-in's VST2 interface comes from the free FST headers (Debian: fst-dev),
// under the include path that JUCE's VST2 wrapper expects.
#pragma once
#include <pluginterfaces/fst/aeffect.h>
