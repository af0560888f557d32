// The stand-in kit's revision: the oldest the framework's wrapper accepts, so that the wrapper
// compiles none of its code for later kits.
#pragma once

#define AAX_SDK_2p3p0_REVISION 0x02030000
#define AAX_SDK_CURRENT_REVISION AAX_SDK_2p3p0_REVISION
