/*
 * Opens shared libraries by name at run time and fills a table with the addresses of their
 * functions. OpenMediaLibraries splits the name list, opens each library and looks up each listed
 * function. LoadMediaLibraries and Av both go through one static object, whose constructor does
 * this once with the build's names, so a first load that fails stays failed for the life of the
 * process.
 */
#include "Platform/Media/MediaLibraries.h"

#include <dlfcn.h>

#include <vector>

namespace Media
{
namespace
{
struct LoadedLibraries
{
    MediaLibraries functions;
    bool loaded = false;
    std::string error;

    LoadedLibraries() { loaded = OpenMediaLibraries(VELKO_MEDIA_SONAMES, functions, error); }
};

LoadedLibraries& Libraries()
{
    // A function-local static: opened once, and thread-safe.
    static LoadedLibraries s_Libraries;
    return s_Libraries;
}
} // namespace

bool OpenMediaLibraries(const std::string& names, MediaLibraries& functions, std::string& error)
{
    std::vector<void*> handles;
    for (size_t start = 0; start < names.size();)
    {
        size_t end = names.find(' ', start);
        if (end == std::string::npos)
            end = names.size();
        const std::string name = names.substr(start, end - start);
        // Past the space just found; after the last name this is size() + 1, which ends the loop.
        // Two spaces in a row give an empty name, skipped below.
        start = end + 1;
        if (name.empty())
            continue;
        // Kept open: the libraries hold state of their own until the process ends.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            const char* reason = dlerror();
            error = "the video library " + name + " cannot be loaded (" + (reason != nullptr ? reason : "no reason given") + ")";
            return false;
        }
        handles.push_back(handle);
    }
    auto find = [&handles](const char* symbol) -> void*
    {
        // The first library that has the symbol wins, so the order of the names decides when two
        // offer the same one.
        for (void* handle : handles)
            if (void* found = dlsym(handle, symbol))
                return found;
        return nullptr;
    };
// Expanded once for each listed function; the return inside leaves OpenMediaLibraries itself at
// the first missing one, with the later pointers untouched.
#define VELKO_MEDIA_FIND(name)                                                                                                             \
    functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));                                                           \
    if (functions.name == nullptr)                                                                                                         \
    {                                                                                                                                      \
        error = "the video libraries (" + names + ") lack the function " #name;                                                          \
        return false;                                                                                                                      \
    }
    VELKO_MEDIA_FUNCTIONS(VELKO_MEDIA_FIND)
#undef VELKO_MEDIA_FIND
    return true;
}

bool LoadMediaLibraries(std::string& error)
{
    const LoadedLibraries& libraries = Libraries();
    if (!libraries.loaded)
        error = libraries.error;
    return libraries.loaded;
}

const MediaLibraries& Av()
{
    return Libraries().functions;
}
} // namespace Media
