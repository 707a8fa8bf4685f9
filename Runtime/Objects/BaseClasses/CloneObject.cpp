#include "Runtime/Objects/BaseClasses/CloneObject.h"

#include <algorithm>
#include <string>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
struct SourceLess
{
    bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const { return a.first < b.first; }
};

// Sorts the table by source ID. The sources of one clone were mostly made
// together, so their IDs lie close: each pair goes straight to its place in
// a table over the ID range, which is read back in order. Sources spread
// wider than a few slots a pair (or a source listed twice) are sorted.
void SortBySource(TempRemapTable& table)
{
    const size_t kSlotsPerPair = 8;
    if (table.size() < 2)
        return;
    int32_t lowest = table[0].first;
    int32_t highest = lowest;
    for (const std::pair<int32_t, int32_t>& pair : table)
    {
        lowest = std::min(lowest, pair.first);
        highest = std::max(highest, pair.first);
    }
    const uint64_t slotCount = uint64_t(int64_t(highest) - int64_t(lowest)) + 1;
    if (slotCount <= table.size() * kSlotsPerPair)
    {
        // 1 + the pair's index, 0 where no source has that ID.
        dynamic_array<uint32_t> slots(size_t(slotCount), 0u, kMemTempAlloc);
        bool unique = true;
        for (size_t i = 0; i < table.size() && unique; ++i)
        {
            uint32_t& slot = slots[size_t(int64_t(table[i].first) - int64_t(lowest))];
            unique = slot == 0;
            slot = uint32_t(i + 1);
        }
        if (unique)
        {
            dynamic_array<std::pair<int32_t, int32_t>> pairs(kMemTempAlloc);
            pairs.assign(table.begin(), table.end());
            size_t next = 0;
            for (uint32_t slot : slots)
            {
                if (slot != 0)
                    table[next++] = pairs[slot - 1];
            }
            return;
        }
    }
    std::sort(table.begin(), table.end(), SourceLess());
}

// A new object of the source's class, registered without taking the object
// lock (the caller holds it); a script component also gets the source's
// script.
Object* ProduceClone(Object& source, TempRemapTable& remapTable)
{
    const int32_t classID = source.GetClassID();
    Object* clone = Object::Produce(classID, 0, source.GetMemoryLabel(), kCreateObjectDefaultNoLock);
    if (clone == nullptr)
        return nullptr;
    const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
    if (hooks.rebuildScriptInstanceFrom != nullptr && Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
        hooks.rebuildScriptInstanceFrom(static_cast<Component&>(*clone), static_cast<Component&>(source));
    remapTable.emplace_back(source.GetInstanceID(), clone->GetInstanceID());
    return clone;
}

// The game object, its components at the same positions and its children
// under the clone transform, recursively. Game objects and transforms are
// built here, never serialized. A clone is made by its source's class ID,
// so it is of the source's class: no dynamic cast (which compares type
// names along the class chain) is needed for it.
GameObject* CloneGameObjectHierarchy(GameObject& source, Transform* cloneParent, TempRemapTable& remapTable)
{
    GameObject* clone = static_cast<GameObject*>(ProduceClone(source, remapTable));
    if (clone == nullptr)
        return nullptr;
    GameObject::CopyPropertiesForClone(source, *clone);
    clone->ReserveComponents(source.GetComponentCount());
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Component* component = source.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        if (Component* componentClone = static_cast<Component*>(ProduceClone(*component, remapTable)))
            clone->AddComponentEntry(componentClone);
    }

    Transform* sourceTransform = GetTransformOf(source);
    Transform* cloneTransform = GetTransformOf(*clone);
    if (sourceTransform == nullptr || cloneTransform == nullptr)
        return clone;
    cloneTransform->CopyLocalTransform(*sourceTransform);
    if (cloneParent != nullptr)
        cloneTransform->SetParent(cloneParent, kDisableTransformMessage);
    cloneTransform->ReserveChildren(sourceTransform->GetChildrenCount());
    for (int i = 0; i < sourceTransform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = sourceTransform->GetChild(i).GetGameObjectPtr())
            CloneGameObjectHierarchy(*child, cloneTransform, remapTable);
    }
    return clone;
}

// The source's serialized state (owner references left out) read into the
// clone, then every reference into the cloned set moved onto the clones.
void CopyCloneData(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, RemapPPtrTransfer& remap)
{
    StreamedBinaryWrite write(kLeaveOutOwnerReferences);
    write.GetCachedWriter().InitWrite(blocks);
    source.VirtualRedirectTransfer(write);
    const size_t length = write.GetCachedWriter().GetPosition();
    write.GetCachedWriter().CompleteWriting();

    MemoryCacherReadBlocks reader(blocks.GetBlocks(), length, BlockMemoryCacheWriter::kCacheSize);
    StreamedBinaryRead<false> read(kLeaveOutOwnerReferences | kCloneReadPass, clone.GetMemoryLabel());
    read.GetCachedReader().InitRead(reader, 0, length);
    clone.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();

    clone.VirtualRedirectTransfer(remap);
}

Object* CloneAndName(Object& source, TempRemapTable& remapTable)
{
    Object* clone = CloneObjectImpl(source, remapTable);
    if (clone != nullptr)
    {
        const std::string name = std::string(clone->GetName()) + "(Clone)";
        clone->SetName(name.c_str());
    }
    return clone;
}
} // namespace

int32_t RemapFunctorTempRemapTable::GenerateID(int32_t instanceID, TransferMetaFlags)
{
    const int32_t cloneID = FindClonedInstanceID(m_Table, instanceID);
    return cloneID != 0 ? cloneID : instanceID;
}

int32_t FindClonedInstanceID(const TempRemapTable& table, int32_t sourceInstanceID)
{
    const std::pair<int32_t, int32_t> key(sourceInstanceID, 0);
    TempRemapTable::const_iterator it = std::lower_bound(table.begin(), table.end(), key, SourceLess());
    return it != table.end() && it->first == sourceInstanceID ? it->second : 0;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& remapTable)
{
    Object* root = &source;
    if (Component* component = dynamic_cast<Component*>(&source))
    {
        if (GameObject* gameObject = component->GetGameObjectPtr())
            root = gameObject;
    }

    {
        ObjectCreationAutoLock lock;
        if (GameObject* gameObject = dynamic_cast<GameObject*>(root))
            CloneGameObjectHierarchy(*gameObject, nullptr, remapTable);
        else
            ProduceClone(*root, remapTable);
    }
    SortBySource(remapTable);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable remapFunctor(remapTable);
    // One for every object: its meta flags are back at their start after each.
    RemapPPtrTransfer remap(kLeaveOutOwnerReferences, true);
    remap.SetGenerateIDFunctor(&remapFunctor);
    for (const std::pair<int32_t, int32_t>& pair : remapTable)
    {
        Object* sourceObject = Object::IDToPointer(pair.first);
        Object* clone = Object::IDToPointer(pair.second);
        if (sourceObject == nullptr || clone == nullptr)
            continue;
        const int32_t classID = sourceObject->GetClassID();
        if (classID == ClassID::GameObject || classID == ClassID::Transform)
            continue;
        CopyCloneData(*sourceObject, *clone, blocks, remap);
    }
    return Object::IDToPointer(FindClonedInstanceID(remapTable, source.GetInstanceID()));
}

void AwakeClonedObjects(TempRemapTable& remapTable)
{
    ObjectLoadQueue queue(kMemTempAlloc);
    queue.Reserve(remapTable.size());
    for (const std::pair<int32_t, int32_t>& pair : remapTable)
    {
        Object* clone = Object::IDToPointer(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeAll(kAwakeCreatedFromCode, false);
}

Object* CloneObject(Object& source)
{
    TempRemapTable remapTable;
    remapTable.reserve(64);
    Object* clone = CloneAndName(source, remapTable);
    const int32_t cloneID = clone ? clone->GetInstanceID() : 0;
    AwakeClonedObjects(remapTable);
    // A wake-up may destroy the clone.
    return Object::IDToPointer(cloneID);
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remapTable;
    remapTable.reserve(64);
    Object* clone = CloneAndName(source, remapTable);
    if (clone == nullptr)
        return nullptr;
    const int32_t cloneID = clone->GetInstanceID();

    GameObject* gameObject = dynamic_cast<GameObject*>(clone);
    if (Component* component = dynamic_cast<Component*>(clone))
        gameObject = component->GetGameObjectPtr();
    if (Transform* transform = gameObject ? dynamic_cast<Transform*>(gameObject->GetTransform()) : nullptr)
    {
        if (transform->GetClassID() == ClassID::RectTransform)
            transform->AwakeAfterLoad(kAwakeDefault);
        transform->SetPosition(position);
        transform->SetRotationNormalized(rotation);
    }
    AwakeClonedObjects(remapTable);
    return Object::IDToPointer(cloneID);
}
