#pragma once

#include <functional>

// A host may exit with instances alive: crash handlers, forced quits and scanner processes
// do. The exit handlers then destroy static state of the framework and of the libraries the
// background threads use (the framework's string pool behind every XML name, OpenSSL's
// tables behind curl), while those threads may still be starting or inside a request.
//
// Each live instance registers how to stop its background work. The first registration
// installs an exit handler; handlers run in the reverse order of their installation, so this
// one runs before those of whatever was brought into being earlier. An instance therefore
// readies the libraries its threads use before it registers (the framework's string pool is
// readied here), and the handler stops every live instance's background work before the
// state it uses is destroyed. A library unloaded before the process exits runs it then, when
// no instance is left.
namespace ProcessExit
{
class Registration final
{
public:
    // 'stopForExit' is called at most once, at exit, on the exiting thread; it must return
    // within a short bound whatever the vendor's server does.
    explicit Registration (std::function<void()> stopForExit);
    ~Registration();

    Registration (const Registration&) = delete;
    Registration& operator= (const Registration&) = delete;

private:
    std::function<void()> stop;
};
} // namespace ProcessExit
