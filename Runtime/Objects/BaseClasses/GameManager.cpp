/*
 * Fills the slots of the shared ManagerContext with manager objects and empties them again. The
 * loading functions read a file's global managers into a list sorted by class ID, look up each
 * slot's class there and store the object found. Registering works from the managers already in
 * memory instead, and covers level slots as well as global ones. These functions ask the context
 * for each slot's class ID, so the class IDs have to be set up before they run. A manager being
 * cleaned up takes itself out of the slots.
 */
#include "Runtime/Objects/BaseClasses/GameManager.h"

#include <algorithm>
#include <map>

#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

// --- Classes ---

GameManager::GameManager(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label)
{
    (void)mode;
}

GameManager::~GameManager() = default;

// Slots hold plain pointers, so one left behind would dangle once this manager is gone. The loop
// doesn't stop at the first match: a manager entered in several slots leaves them all.
void GameManager::CleanupBeforeDestroy()
{
    ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (context.GetManager(slot) == this)
            context.SetManager(slot, nullptr);
    }
    Super::CleanupBeforeDestroy();
}

GlobalGameManager::GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
GlobalGameManager::~GlobalGameManager() = default;

const char* GlobalGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassID()).c_str();
}

LevelGameManager::LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
LevelGameManager::~LevelGameManager() = default;

const char* LevelGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassID()).c_str();
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(GameManager)
VELKO_IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager)
VELKO_IMPLEMENT_ABSTRACT_CLASS(LevelGameManager)

// --- Loading and registering ---

namespace
{
struct ManagerListEntry
{
    int32_t classID;
    int32_t instanceID;
};

// The global managers stored in a file, sorted by class ID.
std::vector<ManagerListEntry> ReadManagerList(const std::string& filePath)
{
    // Stays empty without a persistent manager, which callers see as a file that holds no
    // managers.
    std::vector<ManagerListEntry> list;
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    if (persistentManager == nullptr)
        return list;

    // Held until the return, so the object list and the instance IDs made from it are obtained
    // under one lock.
    PersistentManagerAutoLock lock(*persistentManager);
    std::vector<PersistentFileObject> objects;
    persistentManager->GetFileObjects(filePath, objects);
    for (const PersistentFileObject& object : objects)
    {
        if (!Object::IsDerivedFrom(object.classID, ClassID::GlobalGameManager))
            continue;
        const int32_t instanceID = persistentManager->GetInstanceIDForFileLocation(filePath, object.localIdentifier);
        list.push_back(ManagerListEntry{object.classID, instanceID});
    }
    // FindManagerInList does a binary search and needs this order. The stable sort keeps entries
    // of equal class in file order, so the first one listed is the one found.
    std::stable_sort(list.begin(), list.end(), [](const ManagerListEntry& a, const ManagerListEntry& b) { return a.classID < b.classID; });
    return list;
}

// The first manager of the class in the list, loaded; null when absent.
Object* FindManagerInList(const std::vector<ManagerListEntry>& list, int32_t classID)
{
    // With entries of class 5, 11, 11 and 30, a search for 11 stops at the first 11. A search for
    // 12 stops at 30, and the check below turns that into null. The match is exact: an entry of a
    // derived class isn't found.
    auto it =
        std::lower_bound(list.begin(), list.end(), classID, [](const ManagerListEntry& entry, int32_t id) { return entry.classID < id; });
    if (it == list.end() || it->classID != classID)
        return nullptr;
    Object* object = InstanceIDToObject(it->instanceID);
    if (object == nullptr || Object::ClassIDToRTTI(object->GetClassID()) == nullptr)
        return nullptr;
    return object;
}

// Builds a manager with default values when none was loaded. Reset runs before the awake call, so
// the manager wakes with its defaults set. Null when the class can't be produced.
Object* CreateGameManagerFromCode(int32_t classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
    manager->SetName(Object::ClassIDToString(classID).c_str());
    return manager;
}

std::vector<Object*> CollectLoadedGameManagers()
{
    std::vector<Object*> managers;
    Object::FindAllObjectsOfType(ClassID::GameManager, &managers, false);
    return managers;
}

// Exactly one loaded manager per used slot; global slots report what is
// missing or doubled.
std::string ValidateGameManagers()
{
    ManagerContext& context = GetManagerContext();
    const std::vector<Object*> managers = CollectLoadedGameManagers();
    std::string result;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int32_t classID = context.GetClassID(slot);
        if (classID == -1)
        {
            context.SetManager(slot, nullptr);
            continue;
        }
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            // Derived classes count too, so one object of a subclass satisfies the slot of its
            // base class.
            if (Object::IsDerivedFrom(manager->GetCachedClassID(), classID))
            {
                found = manager;
                ++count;
            }
        }
        if (count == 1)
        {
            context.SetManager(slot, found);
            continue;
        }
        // With none or several candidates the slot is emptied, even if a loader had just filled
        // it. A level slot ends here without a report.
        context.SetManager(slot, nullptr);
        if (!ManagerContext::IsGlobalSlot(slot))
            continue;
        result += count == 0 ? " Missing " : " Too many instances of ";
        result += Object::ClassIDToString(classID);
    }
    return result;
}

const int kPreloadedSlots[] = {
    ManagerContext::kPlayerSettings,          ManagerContext::kInputManager,    ManagerContext::kBuildSettings,
    ManagerContext::kGraphicsSettings,        ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
    ManagerContext::kCloudWebServicesManager,
};
} // namespace

// Stops at the first slot that can't be filled and returns the error text; an empty string means
// success. If the second entry fails, i is 1, the first slot stays set, the second is null and the
// other five aren't touched.
std::string PreloadGlobalManagers(const std::string& filePath, std::string* missingClass)
{
    ManagerContext& context = GetManagerContext();
    const std::vector<ManagerListEntry> list = ReadManagerList(filePath);
    const int count = int(sizeof(kPreloadedSlots) / sizeof(kPreloadedSlots[0]));
    for (int i = 0; i < count; ++i)
    {
        const int slot = kPreloadedSlots[i];
        const int32_t classID = context.GetClassID(slot);
        Object* manager = FindManagerInList(list, classID);
        context.SetManager(slot, manager);
        if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), classID))
        {
            if (missingClass != nullptr)
                *missingClass = Object::ClassIDToString(classID);
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
        }
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& filePath)
{
    ManagerContext& context = GetManagerContext();
    const std::vector<ManagerListEntry> list = ReadManagerList(filePath);
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int32_t classID = context.GetClassID(slot);
        if (classID == -1)
        {
            context.SetManager(slot, nullptr);
            continue;
        }
        Object* manager = FindManagerInList(list, classID);
        if (manager == nullptr)
        {
            // May still be null; ValidateGameManagers then reports the class as missing.
            manager = CreateGameManagerFromCode(classID);
            PrintConsole("Loading manager failed, creating from code %d\n", classID);
        }
        context.SetManager(slot, manager);
    }

    // Recounts the loaded managers, so an extra instance that was in memory beforehand is noticed
    // too. On an error the function returns before the instance ID counter is changed.
    const std::string result = ValidateGameManagers();
    if (!result.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", result.c_str());

    if (PersistentManager* persistentManager = GetPersistentManagerPtr())
        persistentManager->RaiseInstanceIDCounter();
    else
        Object::ResetInstanceIDCounter();
    return std::string();
}

// Wakes the managers of the group, empties the group, then refills every slot. IDs without an
// object are skipped.
void RegisterLoadedGameManagers(std::vector<int32_t>& gameManagerGroup)
{
    for (int32_t instanceID : gameManagerGroup)
    {
        if (Object* manager = Object::IDToPointer(instanceID))
            manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    gameManagerGroup.clear();

    std::map<int32_t, std::vector<Object*>> byClass;
    for (Object* manager : CollectLoadedGameManagers())
        byClass[manager->GetCachedClassID()].push_back(manager);

    ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int32_t classID = context.GetClassID(slot);
        if (classID == -1)
        {
            context.SetManager(slot, nullptr);
            continue;
        }
        // Looks up the exact class, unlike ValidateGameManagers, and creates a new manager when
        // there is none, for global slots too.
        auto found = byClass.find(classID);
        if (found == byClass.end() || found->second.empty())
        {
            context.SetManager(slot, CreateGameManagerFromCode(classID));
            continue;
        }
        const std::vector<Object*>& managers = found->second;
        if (managers.size() > 1)
            ErrorString(FormatString("Multiple managers are loaded of type: %s", Object::ClassIDToString(classID).c_str()).c_str());
        // Among several, the one at the lowest address gets the slot; the others stay loaded.
        // std::less gives unrelated pointers a defined order.
        context.SetManager(slot, *std::min_element(managers.begin(), managers.end(), std::less<Object*>()));
    }
}

// Appends without clearing the output. Only managers held in a slot are found, so a surplus one
// that lost its slot to another isn't listed.
void CollectLevelGameManagers(std::vector<int32_t>& outInstanceIDs)
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        Object* manager = context.GetManager(slot);
        if (manager != nullptr && Object::IsDerivedFrom(manager->GetCachedClassID(), ClassID::LevelGameManager))
            outInstanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    // IDs are gathered before anything is destroyed and resolved one at a time, so a manager that
    // went away along with an earlier one is skipped instead of being reached through a stale
    // pointer.
    std::vector<int32_t> instanceIDs;
    CollectLevelGameManagers(instanceIDs);
    for (int32_t instanceID : instanceIDs)
    {
        // A manager is neither a component nor a game object: the checked
        // destruction of an asset is the plain one.
        if (Object* manager = Object::IDToPointer(instanceID))
            ObjectDestroyAndUnregister(manager);
    }
}
