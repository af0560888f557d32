/* Preloaded into jalv.gtk3 (LD_PRELOAD) by the display-scale tests: another X client redirects
 * the requests for the children of the window suil gives the plug-in's UI as its parent (the
 * GtkPlug's, whose id suil asks for before it makes the UI), from the moment that window is
 * known, as a window manager redirects the root's. Only one client may do so: the plug-in's
 * own attempt then fails. The client grants every request as asked, so that the windows inside
 * behave as they would with nobody redirecting them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <xcb/xcb.h>

static void grantRequest (xcb_connection_t* connection, const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f)
    {
        case XCB_MAP_REQUEST:
            xcb_map_window (connection, ((const xcb_map_request_event_t*) event)->window);
            break;
        case XCB_CONFIGURE_REQUEST:
        {
            const xcb_configure_request_event_t* request = (const xcb_configure_request_event_t*) event;
            /* The values in the order of their bits in the mask. */
            uint32_t values[7];
            int count = 0;
            if (request->value_mask & XCB_CONFIG_WINDOW_X)
                values[count++] = (uint32_t) (int32_t) request->x;
            if (request->value_mask & XCB_CONFIG_WINDOW_Y)
                values[count++] = (uint32_t) (int32_t) request->y;
            if (request->value_mask & XCB_CONFIG_WINDOW_WIDTH)
                values[count++] = request->width;
            if (request->value_mask & XCB_CONFIG_WINDOW_HEIGHT)
                values[count++] = request->height;
            if (request->value_mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                values[count++] = request->border_width;
            if (request->value_mask & XCB_CONFIG_WINDOW_SIBLING)
                values[count++] = request->sibling;
            if (request->value_mask & XCB_CONFIG_WINDOW_STACK_MODE)
                values[count++] = request->stack_mode;
            xcb_configure_window (connection, request->window, request->value_mask, values);
            break;
        }
        case XCB_CIRCULATE_REQUEST:
        {
            const xcb_circulate_request_event_t* request = (const xcb_circulate_request_event_t*) event;
            xcb_circulate_window (connection, request->place == XCB_PLACE_ON_TOP ? XCB_CIRCULATE_RAISE_LOWEST : XCB_CIRCULATE_LOWER_HIGHEST,
                                  request->window);
            break;
        }
        default: /* errors among them: a window that has gone */
            break;
    }
}

/* Runs until the program ends. */
static void* grantRequests (void* connection)
{
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event ((xcb_connection_t*) connection)) != NULL)
    {
        grantRequest ((xcb_connection_t*) connection, event);
        free (event);
        xcb_flush ((xcb_connection_t*) connection);
    }
    return NULL;
}

static void redirect (unsigned long window)
{
    xcb_connection_t* const connection = xcb_connect (NULL, NULL);
    if (xcb_connection_has_error (connection))
        return;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    /* Done before the UI is made: the request is answered before this returns. */
    free (xcb_request_check (connection, xcb_change_window_attributes_checked (connection, (xcb_window_t) window, XCB_CW_EVENT_MASK, &mask)));
    pthread_t thread;
    if (pthread_create (&thread, NULL, grantRequests, connection) == 0)
        pthread_detach (thread);
}

unsigned long gtk_plug_get_id (void* plug)
{
    typedef unsigned long (*GetId) (void*);
    static GetId real = NULL;
    static unsigned long redirected = 0;
    if (real == NULL)
        real = (GetId) dlsym (RTLD_NEXT, "gtk_plug_get_id");
    const unsigned long window = real != NULL ? real (plug) : 0;
    if (window != 0 && redirected == 0)
    {
        redirected = window;
        redirect (window);
    }
    return window;
}
