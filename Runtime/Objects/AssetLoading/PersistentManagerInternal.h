#pragma once

// The manager's private records, shared by its two source files.

#include <algorithm>

#include <sparsehash/dense_hash_map>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"

// A remap table of the manager: (key, value) pairs sorted by key.
typedef std::vector<std::pair<int32_t, int32_t>> RemapTable;

inline const int32_t* FindRemap(const RemapTable& table, int32_t key)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t value) { return entry.first < value; });
    return it != table.end() && it->first == key ? &it->second : nullptr;
}

// The object table's entry, looked up under the object lock.
inline Object* FindRegisteredObject(int32_t instanceID)
{
    ObjectCreationAutoLock lock;
    return Object::IDToPointer(instanceID);
}

struct PathNamePersistentManager::StreamEntry
{
    SerializedFile* file = nullptr;
    // pathIDs destroyed at run time; created on first use.
    std::unique_ptr<std::vector<int64_t>> destroyed;
    int32_t loadResult = kSerializedFileRead;
    // What is wrong with the file when the last open failed (its
    // SerializedFile::GetOpenFailure); a string literal, empty otherwise.
    const char* loadFailure = "";
};

struct PathNamePersistentManager::InstanceIDMap
{
    std::map<std::pair<int32_t, int64_t>, int32_t> locationToID;
    std::map<int32_t, std::pair<int32_t, int64_t>> idToLocation;
    int32_t highestInstanceID = 0;
    // A whole-file load hands out rangeStart + 2 * pathID without storing it.
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    int32_t rangeFile = -1;
};

struct PathNamePersistentManager::QueuedObject
{
    int32_t instanceID = 0;
    const TypeTree* tree = nullptr;
    Object* object = nullptr;
    bool typeTreeChanged = false;
    bool threadedAwakeDone = false;
    bool readRequested = false;
};

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(int32_t key) const
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c4a5) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

struct PathNamePersistentManager::ActivationQueue
{
    typedef google::dense_hash_map<int32_t, QueuedObject, InstanceIDHash> Map;
    Map map;

    ActivationQueue()
    {
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
    }
    QueuedObject* Find(int32_t instanceID)
    {
        Map::iterator it = map.find(instanceID);
        return it == map.end() ? nullptr : &it->second;
    }
};
