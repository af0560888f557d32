#pragma once

// Building blocks of the XML texts made to test the reader's bounds, and the measure of what
// the framework's reader made of one.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>

namespace XmlShapes
{
// `piece` written `times` times: deep nesting, long runs of entities.
inline std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t) std::max (times, 0));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// How deep the reader nested what it read: the depth of the tree it returned (the root is 1).
inline int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}
} // namespace XmlShapes
