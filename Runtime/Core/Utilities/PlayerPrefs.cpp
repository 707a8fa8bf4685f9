/*
 * Keeps player preferences in a mutex-guarded map that lives in memory only. The
 * static-initialiser table creates the store at start-up and deletes it at clean-up; outside that
 * span, writes report false and reads give the caller's default. Setters build a typed value and
 * pass it to one shared writer, while getters pass a small reader that checks the type before
 * copying the value out. Every path maps the key in the same way first.
 */
#include "Runtime/Core/Utilities/PlayerPrefs.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Misc/StaticInitialize.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// A stored value carries the type code the platform store reports for it:
// "q" for integers, "f" or "d" for floats; text has none.
struct PrefValue
{
    // Text is marked by this flag alone; its type code stays empty.
    bool isText = false;
    std::string typeCode;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Kept in memory until the platform store exists.
struct PlayerPrefsStore
{
    Mutex mutex;
    std::map<std::string, PrefValue> values;
};

PlayerPrefsStore* s_Store = nullptr;

void InitializePlayerPrefs(void*)
{
    s_Store = VELKO_NEW(PlayerPrefsStore, kMemUtility);
}

void CleanupPlayerPrefs(void*)
{
    VELKO_DELETE(s_Store, kMemUtility);
}

// Exists for its side effect: constructing this static registers the two callbacks before the
// runtime runs its initialisers.
[[maybe_unused]] const bool s_Registered = RegisterStaticInitCallback(true, InitializePlayerPrefs, CleanupPlayerPrefs, 0, nullptr);

std::string MakeKey(const std::string& key)
{
    std::string result(key);
    for (char& c : result)
    {
        // Distinct keys can meet here: "a@b" and "a_b" name the same stored value.
        if (c == '@')
            c = '_';
    }
    return result;
}

bool Store(const std::string& key, const PrefValue& value)
{
    if (s_Store == nullptr)
        return false;
    std::string mapped = MakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    // Replaces the whole value, type included: after a string is stored over an integer,
    // PlayerPrefsGetInt gives its default.
    s_Store->values[mapped] = value;
    return true;
}

// Runs `read` on the value under the key when there is one; false otherwise.
template <class Reader> bool Read(const std::string& key, Reader read)
{
    if (s_Store == nullptr)
        return false;
    std::string mapped = MakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    auto it = s_Store->values.find(mapped);
    if (it == s_Store->values.end())
        return false;
    // The reader runs with the mutex still held, so the value cannot be changed or erased while it
    // is being copied.
    return read(it->second);
}
} // namespace

bool PlayerPrefsSetInt(const std::string& key, int value)
{
    PrefValue stored;
    stored.typeCode = "q";
    stored.integer = value;
    return Store(key, stored);
}

bool PlayerPrefsSetFloat(const std::string& key, float value)
{
    PrefValue stored;
    stored.typeCode = "f";
    stored.real = value;
    return Store(key, stored);
}

bool PlayerPrefsSetString(const std::string& key, const std::string& value)
{
    PrefValue stored;
    stored.isText = true;
    stored.text = value;
    return Store(key, stored);
}

int PlayerPrefsGetInt(const std::string& key, int defaultValue)
{
    int result = defaultValue;
    Read(key,
         [&](const PrefValue& value)
         {
             // The empty test is needed before strchr: an empty code yields a NUL character, and
             // strchr would match that against the list's own terminator.
             if (value.isText || value.typeCode.empty() || std::strchr("cCiIsSlLqQ", value.typeCode[0]) == nullptr)
                 return false;
             // Narrows from 64 bits; a value written by PlayerPrefsSetInt started as an int and
             // comes back unchanged.
             result = static_cast<int>(value.integer);
             return true;
         });
    return result;
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    float result = defaultValue;
    Read(key,
         [&](const PrefValue& value)
         {
             // Integers are not converted: a key set to the integer 3 gives the default here.
             if (value.isText || (value.typeCode != "f" && value.typeCode != "d"))
                 return false;
             result = static_cast<float>(value.real);
             return true;
         });
    return result;
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    std::string result;
    bool found = Read(key,
                      [&](const PrefValue& value)
                      {
                          if (!value.isText)
                              return false;
                          result = value.text;
                          return true;
                      });
    // The separate flag tells a stored empty text, which is returned as it is, from a missing or
    // non-text value.
    return found ? result : defaultValue;
}

bool PlayerPrefsHasKey(const std::string& key)
{
    // Accepts a value of any type, so true does not mean that a particular getter will find its
    // type.
    return Read(key, [](const PrefValue&) { return true; });
}

void PlayerPrefsDeleteKey(const std::string& key)
{
    if (s_Store == nullptr)
        return;
    std::string mapped = MakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    // Erasing a key that is not in the map does nothing.
    s_Store->values.erase(mapped);
}
