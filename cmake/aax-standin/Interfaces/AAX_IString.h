// A text passed between a host and a plug-in.
#pragma once

class AAX_IString
{
public:
    virtual ~AAX_IString() = default;
    virtual const char* Get() const = 0;
    virtual void Set (const char* text) = 0;
};
