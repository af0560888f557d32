// The correction of the framework's juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
// (JUCE 7.0.5), on every platform: the wrapper read the record of its own it appends to a
// component's state at the length the record's last bytes claim, unchecked, and its tree at
// any depth and count it states, so a state that lies there made it read outside the block (a
// project file that crashed the host). Here the record is first checked
// (tandrelPrivateStateIsReadable, in Vst3PrivateState.cpp) and a state whose record is not one
// the wrapper writes is refused whole.
// Proved by: tests/hosts/Vst3StateTests.cpp (AStateWhoseFrameworkRecordLiesIsRefused).
// Read by cmake/FrameworkFixes.cmake: the "ahead" piece goes before the file's first line;
// each "framework" piece must occur exactly once in the file, and the "ours" piece after it
// takes its place.

//== ahead
namespace juce { bool tandrelPrivateStateIsReadable (const char*, unsigned long long, unsigned long long, decltype (sizeof (0))); }
//== end

//== framework
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
//== ours
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                if (! tandrelPrivateStateIsReadable (buffer, size, privateDataSize, jucePrivDataIdentifierSize))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
//== end
