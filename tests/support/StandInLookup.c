/* Preloaded into the lookup program the plug-in starts (through LD_PRELOAD in the tests'
 * environment), a stand-in for the system's resolver on the names the tests use:
 *   - a name ending in ".hangs.test" never gets an answer, as from a name server that is silent;
 *   - "vendor.tandrel.test" and "other.tandrel.test" are 127.0.0.1;
 *   - a name ending in ".invalid" has no address, at once;
 * every other name goes to the system's resolver.
 * With TANDREL_LOOKUP_DESCRIPTORS naming a file, the program writes there, as it starts, the
 * descriptors it was given, one a line. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int numberIn (const char* digits) /* a descriptor's name */
{
    int number = 0;
    for (; *digits >= '0' && *digits <= '9'; ++digits)
        number = number * 10 + (*digits - '0');
    return number;
}

__attribute__ ((constructor)) static void recordDescriptors (void)
{
    const char* const record = getenv ("TANDREL_LOOKUP_DESCRIPTORS");
    if (record == NULL)
        return;

    /* Listed before the record is opened, leaving out the listing's own. */
    char list[4096];
    size_t length = 0;
    DIR* const descriptors = opendir ("/proc/self/fd");
    if (descriptors == NULL)
        return;
    for (const struct dirent* entry; (entry = readdir (descriptors)) != NULL;)
    {
        const size_t nameLength = strlen (entry->d_name);
        if (entry->d_name[0] == '.' || numberIn (entry->d_name) == dirfd (descriptors) || length + nameLength + 1 > sizeof (list))
            continue;
        memcpy (list + length, entry->d_name, nameLength);
        length += nameLength;
        list[length++] = '\n';
    }
    closedir (descriptors);

    const int file = open (record, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    const ssize_t written = write (file, list, length);
    (void) written;
    close (file);
}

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
