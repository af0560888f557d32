// The kit's own text, kept as UTF-8.
#pragma once

#include <cstring>
#include <string>

#include "AAX_IString.h"

// Turns a null pointer into empty text when constructed or set, yet compares unequal to null even
// when empty. A pointer from Get lasts until the text next changes.
class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* t) : text (t != nullptr ? t : "") {}

    const char* Get() const override { return text.c_str(); }
    void Set (const char* t) override { text = t != nullptr ? t : ""; }

    bool operator== (const char* other) const { return other != nullptr && text == other; }
    bool operator!= (const char* other) const { return ! (*this == other); }

private:
    std::string text;
};
