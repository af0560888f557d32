#pragma once

// What a screen reader finds in a window: the framework's accessibility tree, walked as the
// platform bridges walk it, keeping only the nodes that are there for a user (not ignored,
// not outside the window).

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct AccessibleNode
{
    juce::AccessibilityRole role = juce::AccessibilityRole::unspecified;
    juce::String title;
    juce::String value; // empty without a value
    bool readOnly = true;
    bool checked = false;
    bool canPress = false;
    bool canToggle = false;
    juce::AccessibilityHandler* handler = nullptr;
};

inline AccessibleNode accessibleNodeOf (juce::AccessibilityHandler& handler)
{
    AccessibleNode node;
    node.role = handler.getRole();
    node.title = handler.getTitle();
    node.handler = &handler;
    if (auto* value = handler.getValueInterface())
    {
        node.value = value->getCurrentValueAsString();
        node.readOnly = value->isReadOnly();
    }
    node.checked = handler.getCurrentState().isChecked();
    node.canPress = handler.getActions().contains (juce::AccessibilityActionType::press);
    node.canToggle = handler.getActions().contains (juce::AccessibilityActionType::toggle);
    return node;
}

inline void collectAccessibleNodes (juce::AccessibilityHandler& parent, std::vector<AccessibleNode>& nodes)
{
    for (auto* child : parent.getChildren())
    {
        if (child->isIgnored() || ! child->isVisibleWithinParent())
            continue;
        nodes.push_back (accessibleNodeOf (*child));
        collectAccessibleNodes (*child, nodes);
    }
}

// Every node under a window's own one, in the framework's order.
inline std::vector<AccessibleNode> accessibleNodesIn (juce::Component& window)
{
    std::vector<AccessibleNode> nodes;
    if (auto* handler = window.getAccessibilityHandler())
        collectAccessibleNodes (*handler, nodes);
    return nodes;
}

// The nodes of one role.
inline std::vector<AccessibleNode> withRole (const std::vector<AccessibleNode>& nodes, juce::AccessibilityRole role)
{
    std::vector<AccessibleNode> found;
    for (const auto& node : nodes)
        if (node.role == role)
            found.push_back (node);
    return found;
}
