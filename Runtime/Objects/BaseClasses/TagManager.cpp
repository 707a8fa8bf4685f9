/*
 * Keeps the two-way tables between names and numbers for tags and layers, and the ordered list of
 * sorting layers. Reading stored data rebuilds everything: ApplyStoredVocabulary clears the
 * tables, registers the built-in names and then adds the user's. The lookups only read these
 * tables and answer a fixed value for unknown input.
 */
#include "Runtime/Objects/BaseClasses/TagManager.h"

#include <algorithm>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
// Lookups return references, so the empty answer needs a string that outlives the call.
const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

void LogDuplicate(const char* prefix, const std::string& name, int32_t instanceID)
{
    const std::string message = std::string(prefix) + name + " already registered";
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kLogMode, instanceID);
}
} // namespace

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

TagManager::~TagManager() = default;

void TagManager::Clear()
{
    m_StringToTag.clear();
    m_TagToString.clear();
    m_StringToLayer.clear();
    for (std::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
}

// Clear leaves the default sorting index alone, so it is set here together with the one layer it
// points to.
void TagManager::SetDefaults()
{
    Clear();
    m_SortingLayers.push_back(SortingLayerEntry{"Default", 0});
    m_DefaultSortingLayerIndex = 0;

    RegisterTag(kUntaggedTag, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

void TagManager::RegisterTag(uint32_t tag, const std::string& name)
{
    // emplace leaves an existing entry untouched. If a user tag is named "Player", the name still
    // answers 6, while the new number also maps to "Player".
    if (!m_StringToTag.emplace(name, tag).second && !name.empty())
        LogDuplicate("Default GameObject Tag: ", name, GetInstanceID());
    if (!m_TagToString.emplace(tag, name).second)
        LogDuplicate("Default GameObject Tag for name: ", name, GetInstanceID());
}

void TagManager::RegisterLayer(int index, const std::string& name)
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorStringObject("Layer index out of bounds", GetInstanceID());
        return;
    }
    // Unused layers all share the empty name, so that repeat is expected and not logged.
    if (!m_StringToLayer.emplace(name, index).second && !name.empty())
        LogDuplicate("Default GameObject BitMask: ", name, GetInstanceID());
    if (!m_LayerNames[index].empty())
        LogDuplicate("Default GameObject BitMask for name: ", name, GetInstanceID());
    else
        m_LayerNames[index] = name;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0});
}

// The defaults must go in first: a stored name that repeats a built-in one then loses to it.
void TagManager::ApplyStoredVocabulary(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                                       const std::vector<SortingLayerEntry>& sortingLayers)
{
    SetDefaults();

    uint32_t nextTag = kFirstUserTag;
    for (const std::string& name : tags)
    {
        // The number advances only for names that are kept: "A", "", "B" become 20000 for "A" and
        // 20001 for "B".
        if (!name.empty())
            RegisterTag(nextTag++, name);
    }

    // A longer list is cut at 32 entries; one with eight or fewer adds no user layer.
    const size_t storedLayers = std::min(layers.size(), size_t(kLayerCount));
    for (size_t index = kFirstUserLayer; index < storedLayers; ++index)
        RegisterLayer(int(index), layers[index]);

    m_SortingLayers = sortingLayers;
    // This may insert at the front and shift the other entries, so the default's index is searched
    // for afterwards.
    EnsureDefaultSortingLayer();
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = int(i);
            break;
        }
    }
}

// The map is ordered by number, so the names come out in the order in which the next read numbers
// them again from 20000. Both ends are included.
std::vector<std::string> TagManager::GetStoredTags() const
{
    std::vector<std::string> tags;
    for (auto it = m_TagToString.lower_bound(kFirstUserTag); it != m_TagToString.end() && it->first <= kLastStoredUserTag; ++it)
        tags.push_back(it->second);
    return tags;
}

uint32_t TagManager::StringToTag(std::string_view name) const
{
    auto it = m_StringToTag.find(name);
    // 0 could not signal failure here, as it is the number of "Untagged".
    return it == m_StringToTag.end() ? kUndefinedTag : it->second;
}

// The reference points into the table and is good only until the tables are next cleared.
const std::string& TagManager::TagToString(uint32_t tag) const
{
    auto it = m_TagToString.find(tag);
    return it == m_TagToString.end() ? EmptyName() : it->second;
}

int TagManager::StringToLayer(std::string_view name) const
{
    auto it = m_StringToLayer.find(name);
    return it == m_StringToLayer.end() ? -1 : it->second;
}

const std::string& TagManager::LayerToString(int index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorStringObject("Layer index out of bounds", GetInstanceID());
        return EmptyName();
    }
    return m_LayerNames[index];
}

uint32_t TagManager::SortingLayerNameToID(std::string_view name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return entry.uniqueID;
    }
    // An unknown name gets the same answer as "Default", so callers can't tell the two apart.
    return 0;
}

int TagManager::SortingLayerIDToIndex(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // With the order Back, Default, Front the default index is 1, so Back answers -1 and Front
        // 1.
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TagManager)
VELKO_IMPLEMENT_CLASS(TagManager)

TagManager* GetTagManagerPtr()
{
    // The cast is unchecked: the slot must hold a TagManager or null.
    return static_cast<TagManager*>(GetManagerFromContext(ManagerContext::kTagManager));
}

TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}
