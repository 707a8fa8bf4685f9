/*
 * Stores typed preference values behind one lock. A setter wraps its argument in a
 * PlayerPrefsValue and goes through Store; a getter goes through Fetch, then checks the kind and
 * type code before it converts. Both helpers map the key, take the lock and call the active store,
 * which is the installed one or else the one in memory. The holder s_Store is created and deleted
 * by the registered runtime callbacks, and while it is null the operations return early.
 */
#include "Core/Utilities/PlayerPrefs.h"

#include <cstring>
#include <map>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Threads/Mutex.h"
#include "Core/Utilities/PlayerPrefsBackend.h"

PlayerPrefsValue PlayerPrefsValue::Integer(int64_t value)
{
    PlayerPrefsValue result;
    result.typeCode = "q";
    result.integer = value;
    return result;
}

PlayerPrefsValue PlayerPrefsValue::Float(float value)
{
    PlayerPrefsValue result;
    result.typeCode = "f";
    result.real = value;
    return result;
}

PlayerPrefsValue PlayerPrefsValue::Double(double value)
{
    PlayerPrefsValue result;
    result.typeCode = "d";
    result.real = value;
    return result;
}

PlayerPrefsValue PlayerPrefsValue::Text(std::string value)
{
    PlayerPrefsValue result;
    result.kind = kText;
    result.text = std::move(value);
    return result;
}

// The type code takes part, so Float(1) and Double(1) differ although their numbers are equal.
bool operator==(const PlayerPrefsValue& a, const PlayerPrefsValue& b)
{
    return a.kind == b.kind && a.typeCode == b.typeCode && a.integer == b.integer && a.real == b.real && a.text == b.text;
}

namespace
{
// Used until the platform installs its store, and in tools and tests.
class MemoryPlayerPrefsBackend final : public PlayerPrefsBackend
{
public:
    bool GetValue(const std::string& key, PlayerPrefsValue& value) override
    {
        auto it = m_Values.find(key);
        if (it == m_Values.end())
            return false;
        value = it->second;
        return true;
    }
    bool SetValue(const std::string& key, const PlayerPrefsValue& value) override
    {
        m_Values[key] = value;
        return true;
    }
    void RemoveValue(const std::string& key) override { m_Values.erase(key); }
    bool Synchronize() override { return true; }

private:
    std::map<std::string, PlayerPrefsValue> m_Values;
};

// The lock covers every call into the active store, so a store can be
// swapped while other threads use the preferences.
struct PlayerPrefsStore
{
    Mutex mutex;
    MemoryPlayerPrefsBackend memory;
    PlayerPrefsBackend* installed = nullptr;

    // Call it with the mutex held, since SetPlayerPrefsBackend changes `installed` under that
    // lock.
    PlayerPrefsBackend& Active() { return installed != nullptr ? *installed : memory; }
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

// The constant exists for its initialiser, which registers the pair of callbacks while statics are
// being set up.
[[maybe_unused]] const bool s_Registered = RegisterStaticInitCallback(true, InitializePlayerPrefs, CleanupPlayerPrefs, 0, nullptr);

bool Store(const std::string& key, const PlayerPrefsValue& value)
{
    if (s_Store == nullptr)
        return false;
    // The key is mapped before locking, so the string copy does not lengthen the time other
    // threads wait.
    const std::string mapped = PlayerPrefsMakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    return s_Store->Active().SetValue(mapped, value);
}

bool Fetch(const std::string& key, PlayerPrefsValue& value)
{
    if (s_Store == nullptr)
        return false;
    const std::string mapped = PlayerPrefsMakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    return s_Store->Active().GetValue(mapped, value);
}
} // namespace

// Different keys can meet: "a@b" and "a_b" both name the entry "a_b".
std::string PlayerPrefsMakeKey(const std::string& key)
{
    std::string result(key);
    for (char& c : result)
    {
        if (c == '@')
            c = '_';
    }
    return result;
}

bool SetPlayerPrefsBackend(PlayerPrefsBackend* backend)
{
    if (s_Store == nullptr)
        return false;
    MutexAutoLock lock(s_Store->mutex);
    // Only the pointer changes. Values are not carried over: those in memory stay there and show
    // again once null is passed.
    s_Store->installed = backend;
    return true;
}

PlayerPrefsBackend* GetPlayerPrefsBackend()
{
    if (s_Store == nullptr)
        return nullptr;
    MutexAutoLock lock(s_Store->mutex);
    return s_Store->installed;
}

bool PlayerPrefsSetInt(const std::string& key, int value)
{
    return Store(key, PlayerPrefsValue::Integer(value));
}

bool PlayerPrefsSetFloat(const std::string& key, float value)
{
    // The float widens to double without loss, so the number is stored exactly.
    return Store(key, PlayerPrefsValue::Float(value));
}

bool PlayerPrefsSetString(const std::string& key, const std::string& value)
{
    return Store(key, PlayerPrefsValue::Text(value));
}

// A stored 4294967301 (2^32 + 5) reads as 5.
int PlayerPrefsGetInt(const std::string& key, int defaultValue)
{
    PlayerPrefsValue value;
    // The empty test must come before strchr, which would match a '\0' with the end of its list
    // and accept the value. The list takes integer codes beyond the "q" written here, for stores
    // that report others.
    if (!Fetch(key, value) || value.kind != PlayerPrefsValue::kNumber || value.typeCode.empty() ||
        std::strchr("cCiIsSlLqQ", value.typeCode[0]) == nullptr)
        return defaultValue;
    // Wider stored values keep their low 32 bits.
    return static_cast<int>(value.integer);
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    PlayerPrefsValue value;
    // A float may come back as "d" after a reload, so both codes are accepted; an integer code is
    // not.
    if (!Fetch(key, value) || value.kind != PlayerPrefsValue::kNumber || (value.typeCode != "f" && value.typeCode != "d"))
        return defaultValue;
    return static_cast<float>(value.real);
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    PlayerPrefsValue value;
    if (!Fetch(key, value) || value.kind != PlayerPrefsValue::kText)
        return defaultValue;
    return value.text;
}

// A value of either kind counts, even one that a given typed getter would refuse.
bool PlayerPrefsHasKey(const std::string& key)
{
    PlayerPrefsValue value;
    return Fetch(key, value);
}

void PlayerPrefsDeleteKey(const std::string& key)
{
    if (s_Store == nullptr)
        return;
    const std::string mapped = PlayerPrefsMakeKey(key);
    MutexAutoLock lock(s_Store->mutex);
    s_Store->Active().RemoveValue(mapped);
}

void PlayerPrefsSync()
{
    if (s_Store == nullptr)
        return;
    // The lock is held through the write, so preference calls from other threads wait until it
    // ends.
    MutexAutoLock lock(s_Store->mutex);
    s_Store->Active().Synchronize();
}
