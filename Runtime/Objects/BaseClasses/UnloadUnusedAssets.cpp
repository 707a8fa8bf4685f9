/*
 * Finds and unloads objects that no root reaches. UnloadUnusedAssets drives one collector through
 * a fixed order of steps: list the loaded objects and mark the roots, index the unmarked rest by
 * instance ID, follow references outward from the roots, then delete what is still unmarked.
 * References from native objects, managers and scripts all end in MarkInstanceID, which sets the
 * marked bit and queues the record for its own references. The steps share the record array and
 * refer to it by position, so its order is settled once the first step is done.
 */
#include "Runtime/Objects/BaseClasses/UnloadUnusedAssets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <sparsehash/dense_hash_map>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/InstanceIDHash.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/TransferFlags.h"

namespace
{
// One loaded object: its pointer and a word of bits 0-28 class ID, 29
// marked, 30 persistent, 31 do-not-unload.
struct ObjectRecord
{
    // Borrowed from the object table and dereferenced until DeleteObjects has read the instance
    // IDs, so no listed object may be destroyed before then.
    Object* object;
    uint32_t bits;
};

enum : uint32_t
{
    // Class IDs have to stay below 2^29 (536870912): FindLiveObjects cuts off higher bits, which
    // would otherwise land in the flags below.
    kClassIDMask = (1u << 29) - 1,
    kMarkedBit = 1u << 29,
    kPersistentBit = 1u << 30,
    kDoNotUnloadBit = 1u << 31,
};

// Hide flags that keep an object loaded: 32, and the scripting API's
// DontUnloadUnusedAsset.
const int kDoNotUnloadHideFlags = 32 | Object::kDontUnloadUnusedAsset;

// Marked, but their references are not followed.
bool IsLeafClass(int32_t classID)
{
    // IDs are compared exactly, not by ancestry, so a class derived from a listed one has its
    // references followed unless it is listed too.
    switch (classID)
    {
    case ClassID::Texture:
    case ClassID::Texture2D:
    case ClassID::Mesh:
    case ClassID::TagManager:
    case ClassID::RenderTexture:
    case ClassID::Cubemap:
    case ClassID::TrellisScript:
    case ClassID::Texture3D:
    case ClassID::AssetBundle:
    case ClassID::ResourceManager:
    case ClassID::NetworkManager:
    case ClassID::PreloadData:
    case ClassID::WebCamTexture:
    case ClassID::SparseTexture:
        return true;
    default:
        return false;
    }
}

// Instance ID to position in the record array.
typedef google::dense_hash_map<int32_t, uint32_t, InstanceIDHash> CandidateIndex;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int LoadedObjectCount()
{
    return Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false);
}

// Marks every reference a walk hands it; references come back unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(bool includeScriptReferences)
        : m_Records(kMemDynamicArray), m_IncludeScriptReferences(includeScriptReferences),
          m_Transfer(kTypeTreeComparison | kUnusedAssetWalk, false)
    {
        // The transfer is given this collector's address, so the collector must not be copied or
        // moved after construction.
        m_Transfer.SetGenerateIDFunctor(this);
        // dense_hash_map needs its empty key set before the first insert. Both keys are reserved
        // by the table, so an object whose instance ID is -1 or -2 could not be indexed.
        m_Candidates.set_empty_key(-1);
        m_Candidates.set_deleted_key(-2);
    }

    int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
    {
        MarkInstanceID(instanceID);
        return instanceID;
    }

    void FindLiveObjects();
    void CreateObjectMapping();
    void MarkObjects();
    // Unloads what stayed unmarked; returns how many objects were handed over.
    size_t DeleteObjects();

private:
    static void ReportScriptReferences(const int32_t* instanceIDs, size_t count, void* userData);

    void MarkRoot(size_t index);
    void MarkInstanceID(int32_t instanceID);
    void ProcessRecord(uint32_t index);
    void DrainMarkStack();

    // The root list, the mark stack and the index store positions in this array; removing or
    // reordering records after FindLiveObjects would make them name other objects.
    dynamic_array<ObjectRecord> m_Records;
    // Records already marked whose references are still to be followed.
    std::vector<uint32_t> m_RootWorkList;
    std::atomic<int32_t> m_RootsLeft{0};
    // Marked records waiting for ProcessRecord. Queuing them here instead of recursing keeps long
    // reference chains off the call stack.
    std::vector<uint32_t> m_MarkStack;
    // Holds the records that were unmarked when it was built. Entries stay after marking, so a hit
    // still needs its marked bit tested.
    CandidateIndex m_Candidates;
    bool m_IncludeScriptReferences;
    // Handle from livenessBegin, set just while MarkObjects runs; null makes ProcessRecord skip
    // the script walk of a behaviour.
    void* m_ScriptWalk = nullptr;
    RemapPPtrTransfer m_Transfer;
};

// Sorts loaded objects into three groups: dropped from the array, marked as roots, or left as
// candidates. A dropped object is neither followed nor deleted by this collector, because later
// steps see nothing but the array.
void GenericSlowGarbageCollector::FindLiveObjects()
{
    std::vector<Object*> objects;
    Object::FindAllObjectsOfType(ClassID::Object, &objects, false);
    m_Records.reserve(objects.size());
    for (Object* object : objects)
    {
        uint32_t bits = uint32_t(object->GetCachedClassID()) & kClassIDMask;
        if (object->IsPersistent())
            bits |= kPersistentBit;
        if ((object->GetHideFlags() & kDoNotUnloadHideFlags) != 0)
            bits |= kDoNotUnloadBit;
        m_Records.push_back(ObjectRecord{object, bits});
    }

    size_t i = 0;
    while (i < m_Records.size())
    {
        const ObjectRecord& record = m_Records[i];
        const int32_t classID = int32_t(record.bits & kClassIDMask);
        const bool doNotUnload = (record.bits & kDoNotUnloadBit) != 0;
        bool remove = Object::IsDerivedFrom(classID, ClassID::AssetBundle);
        // A removal wins over this: a non-persistent game object with a do-not-unload flag is
        // still dropped from the array instead of being rooted.
        bool root = doNotUnload;
        // Persistent objects skip these tests, so apart from the do-not-unload flag they survive
        // only by being referenced or by being a manager.
        if (!remove && (record.bits & kPersistentBit) == 0)
        {
            // The order of tests matters. A behaviour is a component too, so testing Component
            // first would root even a behaviour without a game object; here such a behaviour stays
            // a candidate unless it is flagged.
            if (Object::IsDerivedFrom(classID, ClassID::GameObject) || Object::IsDerivedFrom(classID, ClassID::Transform))
                remove = true;
            else if (Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
                root = doNotUnload || static_cast<Component*>(record.object)->GetGameObjectPtr() != nullptr;
            else if (Object::IsDerivedFrom(classID, ClassID::Component))
                root = true;
        }
        // With records A, B, C and A removed, C moves to position 0, the size drops to 2 and i
        // stays 0, so C is not skipped.
        if (remove)
        {
            // The last record takes its place and is examined next.
            m_Records[i] = m_Records.back();
            m_Records.pop_back();
            continue;
        }
        // Removal touches just slot i and the end of the array, so positions up to i are final
        // here and can be stored.
        if (root)
            MarkRoot(i);
        ++i;
    }
}

// Sets the bit before the index is built, which is what keeps roots out of it.
void GenericSlowGarbageCollector::MarkRoot(size_t index)
{
    ObjectRecord& record = m_Records[index];
    record.bits |= kMarkedBit;
    if (!IsLeafClass(int32_t(record.bits & kClassIDMask)))
        m_RootWorkList.push_back(uint32_t(index));
}

// Must follow FindLiveObjects, whose positions and marks it relies on. Roots are left out, so a
// reference to one ends at the failed lookup in MarkInstanceID.
void GenericSlowGarbageCollector::CreateObjectMapping()
{
    // Room for twice the record count up front, so the inserts below do not make the table grow.
    m_Candidates.resize(m_Records.size() * 2);
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        if ((m_Records[i].bits & kMarkedBit) == 0)
            m_Candidates.insert(std::make_pair(m_Records[i].object->GetInstanceID(), uint32_t(i)));
    }
}

// The single entry point for a reference found while marking. An ID missing from the index (a
// root, a dropped object, or something not loaded) is ignored, so marking does not load it.
void GenericSlowGarbageCollector::MarkInstanceID(int32_t instanceID)
{
    CandidateIndex::const_iterator it = m_Candidates.find(instanceID);
    if (it == m_Candidates.end())
        return;
    ObjectRecord& record = m_Records[it->second];
    // Stops cycles: with A referring to B and B back to A, the second visit to A ends here.
    // Setting the bit before pushing also means a record enters the stack at most once.
    if ((record.bits & kMarkedBit) != 0)
        return;
    record.bits |= kMarkedBit;
    if (!IsLeafClass(int32_t(record.bits & kClassIDMask)))
        m_MarkStack.push_back(it->second);
}

void GenericSlowGarbageCollector::ReportScriptReferences(const int32_t* instanceIDs, size_t count, void* userData)
{
    // MarkObjects passes the collector itself as userData to livenessBegin.
    GenericSlowGarbageCollector& collector = *static_cast<GenericSlowGarbageCollector*>(userData);
    for (size_t i = 0; i < count; ++i)
        collector.MarkInstanceID(instanceIDs[i]);
}

// Follows the outgoing references of one marked record, choosing the way by class. Targets are
// queued on m_MarkStack through MarkInstanceID, so the caller has to drain the stack afterwards.
void GenericSlowGarbageCollector::ProcessRecord(uint32_t index)
{
    const ObjectRecord record = m_Records[index];
    const int32_t classID = int32_t(record.bits & kClassIDMask);
    const bool persistent = (record.bits & kPersistentBit) != 0;
    Object& object = *record.object;

    if (Object::IsDerivedFrom(classID, ClassID::GameObject))
    {
        if (!persistent)
            return;
        static_cast<GameObject&>(object).MarkDependencies(*this);
        return;
    }
    if (Object::IsDerivedFrom(classID, ClassID::Transform))
    {
        Component& transform = static_cast<Component&>(object);
        if (persistent)
            transform.MarkDependencies(*this);
        // Links are followed both down and up, so a reference to one transform spreads over its
        // hierarchy: from a child to its parent, and from there to the siblings.
        if (const Transform* links = dynamic_cast<const Transform*>(&transform))
        {
            for (Transform* child : links->GetChildren())
            {
                if (child != nullptr)
                    MarkInstanceID(child->GetInstanceID());
            }
            if (Transform* parent = links->GetParent())
                MarkInstanceID(parent->GetInstanceID());
        }
        return;
    }
    // Without script references a behaviour falls through to the serialized walk at the end, so
    // objects held just by unserialized script fields are not marked through it.
    if (m_IncludeScriptReferences && Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
    {
        Component& behaviour = static_cast<Component&>(object);
        const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
        if (persistent)
            behaviour.MarkDependencies(*this);
        if (hooks.getScriptInstanceID != nullptr)
            MarkInstanceID(hooks.getScriptInstanceID(behaviour));
        // Objects found in the behaviour's script fields come back through ReportScriptReferences
        // and land on the same mark stack.
        if (m_ScriptWalk != nullptr && hooks.livenessFromBehaviour != nullptr)
            hooks.livenessFromBehaviour(m_ScriptWalk, behaviour);
        return;
    }
    // Every other object: each reference of its serialized data.
    object.VirtualRedirectTransfer(m_Transfer);
}

void GenericSlowGarbageCollector::DrainMarkStack()
{
    while (!m_MarkStack.empty())
    {
        // Taken off before processing, because ProcessRecord pushes onto this stack.
        const uint32_t index = m_MarkStack.back();
        m_MarkStack.pop_back();
        ProcessRecord(index);
    }
}

void GenericSlowGarbageCollector::MarkObjects()
{
    ManagerContext& managers = GetManagerContext();
    // Managers go through MarkInstanceID, so empty slots are skipped and a manager already marked
    // as a root is not queued twice.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (Object* manager = managers.GetManager(slot))
            MarkInstanceID(manager->GetInstanceID());
    }
    // Moves the queued managers in with the other roots; the stack is then cleared so they are not
    // processed a second time.
    m_RootWorkList.insert(m_RootWorkList.end(), m_MarkStack.begin(), m_MarkStack.end());
    m_MarkStack.clear();

    const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
    if (m_IncludeScriptReferences && hooks.livenessBegin != nullptr)
    {
        // Has to start before the roots are processed, since ProcessRecord uses the handle for
        // behaviours. References held by script statics may already fill the mark stack here.
        m_ScriptWalk = hooks.livenessBegin(&ReportScriptReferences, this);
        if (m_ScriptWalk != nullptr && hooks.livenessFromStatics != nullptr)
            hooks.livenessFromStatics(m_ScriptWalk);
    }

    // Counts down through the list from its end: with 3 roots, next takes the values 2, 1, 0, and
    // -1 ends the loop.
    m_RootsLeft.store(int32_t(m_RootWorkList.size()), std::memory_order_seq_cst);
    for (;;)
    {
        const int32_t next = m_RootsLeft.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (next < 0)
            break;
        ProcessRecord(m_RootWorkList[size_t(next)]);
        DrainMarkStack();
    }
    // Needed when there are no roots: the loop then ends at once, and whatever the script statics
    // queued would stay unfollowed.
    DrainMarkStack();

    if (m_ScriptWalk != nullptr)
    {
        if (hooks.livenessEnd != nullptr)
            hooks.livenessEnd(m_ScriptWalk);
        // Cleared so the ended walk cannot be used again.
        m_ScriptWalk = nullptr;
    }
}

// Gathers instance IDs first and acts on them afterwards, so the records' object pointers are no
// longer read once callbacks and deletion begin.
size_t GenericSlowGarbageCollector::DeleteObjects()
{
    std::vector<int32_t> unused;
    std::vector<int32_t> behaviours;
    for (const ObjectRecord& record : m_Records)
    {
        if ((record.bits & kMarkedBit) != 0)
            continue;
        const int32_t instanceID = record.object->GetInstanceID();
        unused.push_back(instanceID);
        if (int32_t(record.bits & kClassIDMask) == ClassID::TrellisBehaviour)
            behaviours.push_back(instanceID);
    }
    // Scripts hear of their unload, and objects go, in instance-ID order,
    // not in the object table's.
    std::sort(unused.begin(), unused.end());
    std::sort(behaviours.begin(), behaviours.end());

    const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
    // Behaviours are told before anything is deleted, while the other unused objects can still be
    // reached.
    if (hooks.willUnloadScriptInstance != nullptr)
    {
        for (int32_t instanceID : behaviours)
        {
            // The ID is looked up again for each call, so a behaviour destroyed by an earlier
            // callback gives null and is skipped.
            if (Component* behaviour = dynamic_cast<Component*>(Object::IDToPointer(instanceID)))
                hooks.willUnloadScriptInstance(*behaviour);
        }
    }
    DeleteObjectsByInstanceID(unused.data(), unused.size());
    return unused.size();
}
} // namespace

void UnloadUnusedAssets(bool includeScriptReferences)
{
    const int loadedAtStart = LoadedObjectCount();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    GenericSlowGarbageCollector collector(includeScriptReferences);

    std::chrono::steady_clock::time_point step = std::chrono::steady_clock::now();
    collector.FindLiveObjects();
    const double findTime = MillisecondsSince(step);

    step = std::chrono::steady_clock::now();
    collector.CreateObjectMapping();
    const double mappingTime = MillisecondsSince(step);

    step = std::chrono::steady_clock::now();
    collector.MarkObjects();
    const double markTime = MillisecondsSince(step);

    // Marking is meant to look at loaded objects and load none; an object arriving midway would be
    // missing from the records. The check compares counts and reports, and the deletion still goes
    // ahead.
    if (LoadedObjectCount() != loadedAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    // Counted afresh so the printed figure covers the deletion step alone: 1200 before and 950
    // after prints 250 unloaded and 950 loaded.
    const int loadedBeforeDelete = LoadedObjectCount();
    step = std::chrono::steady_clock::now();
    collector.DeleteObjects();
    const double deleteTime = MillisecondsSince(step);
    const int loadedNow = LoadedObjectCount();

    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", loadedBeforeDelete - loadedNow,
                 loadedNow);
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                 MillisecondsSince(start), findTime, mappingTime, markTime, deleteTime);
}
