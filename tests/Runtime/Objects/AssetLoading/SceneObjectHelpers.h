#pragma once

// Header-only: the loading benchmark builds and clears its scene with these
// too.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"

// An active game object with components of the given classes, made under the
// instance IDs that `path`'s pathIDs first, first + 1, ... have, so that the
// writer stores the references between them against that file. The objects
// join `objects` (pathID -> object) for the writer, which deletes them.
inline GameObject& MakeStoredGameObject(PathNamePersistentManager& manager, const std::string& path, int64_t firstPathID,
                                        const char* name, const std::vector<int32_t>& componentClassIDs,
                                        std::map<int64_t, Object*>& objects)
{
    int64_t pathID = firstPathID;
    auto produce = [&](int32_t classID)
    {
        Object* object = Object::Produce(classID, manager.GetInstanceIDFromPathAndFileID(path, pathID));
        object->Reset();
        objects[pathID++] = object;
        return object;
    };
    GameObject& gameObject = *static_cast<GameObject*>(produce(ClassID::GameObject));
    gameObject.SetName(name);
    for (int32_t classID : componentClassIDs)
        gameObject.AddComponentEntry(static_cast<Component*>(produce(classID)));
    // Stored active, as a scene keeps its game objects.
    gameObject.SetActive(true);
    return gameObject;
}

// Deletes every loaded object of exactly these classes.
inline void DeleteObjectsOfClasses(std::initializer_list<int32_t> classIDs)
{
    for (int32_t classID : classIDs)
    {
        std::vector<Object*> objects;
        Object::FindAllObjectsOfType(classID, &objects, false);
        for (Object* object : objects)
        {
            if (object->GetClassID() == classID)
                DeleteObjectUnderLock(object);
        }
    }
}
