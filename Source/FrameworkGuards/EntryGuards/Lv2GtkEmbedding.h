#pragma once

#include <lv2/ui/ui.h>

#include <memory>
#include <optional>

// The LV2 editor's window inside a GTK host that scales its windows (suil's X11-in-GTK
// embedding, as jalv.gtk3 uses it, on a desktop at scale 2). There the host sizes its socket in
// GTK's units, from the editor's window's size in pixels, and sizes that window to the socket
// in GTK's units again: a face made larger for the scale ends up in a socket twice as large
// again, or cut to a quarter of itself. Between the host's window and the editor's, a window of
// ours tells the host the face's size in GTK's units (its size hints and ui:resize), and keeps
// the face's own size in pixels, centred in the host's window: the host's requests to move or
// resize it come to us (we are the only client that redirects them) and are answered so.
class Lv2GtkEmbedding
{
public:
    // GTK's scale for the host's window `parent`, where that window is one of the host's own
    // GTK 3 and GTK draws it at 2 or more; otherwise none (another toolkit, no GTK, scale 1).
    static std::optional<int> gtkScaleOf (LV2UI_Widget parent);

    // The window of ours inside `parent`, or none where the host's window cannot be watched so.
    static std::unique_ptr<Lv2GtkEmbedding> create (LV2UI_Widget parent, int gtkScale, const LV2UI_Resize& hostResize);

    ~Lv2GtkEmbedding();

    // The parent to give the framework for the editor's window, and the window to give the
    // host in its place.
    LV2UI_Widget window() const;

    // The ui:resize to give the framework: the host hears the size in GTK's units.
    LV2UI_Resize* resizeFeature() { return &resize; }

    // Takes the framework's editor window (a child of window()) and shows ours.
    void adopt (LV2UI_Widget editorWindow);

private:
    Lv2GtkEmbedding() = default;
    void place();
    void handlePendingEvents();

    // A connection of our own to the X server: the host's requests for our window come here,
    // and are read on the framework's event loop, which the host's idle calls drive.
    struct _XDisplay* display = nullptr;
    int fd = -1;
    unsigned long parent = 0, ours = 0, editor = 0;
    int scale = 1;
    int width = 1, height = 1;
    LV2UI_Resize hostResize {};
    LV2UI_Resize resize {};
};
