/* Preloaded into the lookup program the plug-in starts (through LD_PRELOAD in the tests'
 * environment), a stand-in for the system's resolver on the names the tests use:
 *   - a name ending in ".hangs.test" never gets an answer, as from a name server that is silent;
 *   - "vendor.tandrel.test" and "other.tandrel.test" are 127.0.0.1;
 *   - a name ending in ".invalid" has no address, at once;
 * every other name goes to the system's resolver. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <string.h>
#include <unistd.h>

static int endsWith (const char* text, const char* end)
{
    const size_t textLength = strlen (text), endLength = strlen (end);
    return textLength >= endLength && strcmp (text + textLength - endLength, end) == 0;
}

int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    typedef int (*Lookup) (const char*, const char*, const struct addrinfo*, struct addrinfo**);
    const Lookup system = (Lookup) dlsym (RTLD_NEXT, "getaddrinfo");

    if (node != NULL && endsWith (node, ".hangs.test"))
        for (;;)
            pause();
    if (node != NULL && endsWith (node, ".invalid"))
        return EAI_NONAME;
    if (node != NULL && (strcmp (node, "vendor.tandrel.test") == 0 || strcmp (node, "other.tandrel.test") == 0))
        node = "127.0.0.1";
    return system (node, service, hints, result);
}
