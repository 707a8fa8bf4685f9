#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Serialize/SerializeTraits.h"

// One sorting layer: its name and the ID that renderers keep. ID 0 is the
// layer "Default"; other IDs come from the project data and are only
// compared for equality.
struct SortingLayerEntry
{
    std::string name;
    uint32_t uniqueID = 0;

    DECLARE_SERIALIZE(SortingLayerEntry)
};

template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(uniqueID);
    transfer.Align();
}

// The project's tags, the names of the 32 layers and the ordered sorting
// layers. A global manager in slot 2; its tables change only while it is read.
class TagManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(TagManager)

    enum : uint32_t
    {
        kUntaggedTag = 0,
        kRespawnTag = 1,
        kFinishTag = 2,
        kEditorOnlyTag = 3,
        kMainCameraTag = 5,
        kPlayerTag = 6,
        kGameControllerTag = 7,
        // User tags are numbered from here; only numbers up to kLastStoredUserTag are written.
        kFirstUserTag = 20000,
        kLastStoredUserTag = 30000,
        // The answer for a name that is not a tag.
        kUndefinedTag = 0xFFFFFFFFu,
    };
    enum
    {
        kLayerCount = 32,
        // Layers 0-7 are built in; 8-31 come from the project data.
        kFirstUserLayer = 8,
        kDefaultLayer = 0,
        kIgnoreRaycastLayer = 2,
        kUILayer = 5,
    };

    TagManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TagManager() override;

    // The tag number of a name; kUndefinedTag when the name is not registered.
    uint32_t StringToTag(std::string_view name) const;
    // The name of a tag number; empty when the number is not registered.
    const std::string& TagToString(uint32_t tag) const;
    // The layer index of a name; -1 when the name is not registered.
    int StringToLayer(std::string_view name) const;
    // The name of layer 0-31; any other index reports "Layer index out of
    // bounds" and answers an empty name.
    const std::string& LayerToString(int index) const;
    // The unique ID of the first sorting layer of that name; 0 for an empty
    // or unknown name.
    uint32_t SortingLayerNameToID(std::string_view name) const;
    // The sorting layer's position relative to "Default" (negative before it);
    // 0 for ID 0 and unknown IDs.
    int SortingLayerIDToIndex(uint32_t uniqueID) const;

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // Installs the built-in vocabulary (the first step of every read).
    void SetDefaults();
    // The first registration of a name or number wins; duplicates are logged.
    void RegisterTag(uint32_t tag, const std::string& name);
    void RegisterLayer(int index, const std::string& name);
    // Puts {"Default", 0} in front when no sorting layer has ID 0.
    void EnsureDefaultSortingLayer();

    // What a read does with the stored vocabulary: the defaults, then the
    // user tags from 20000 (empty names skipped), the user layers 8-31 of
    // `layers` (entries 0-7 and missing entries ignored) and the sorting
    // layers.
    void ApplyStoredVocabulary(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                               const std::vector<SortingLayerEntry>& sortingLayers);

private:
    typedef std::map<std::string, uint32_t, std::less<>, stl_allocator<std::pair<const std::string, uint32_t>, kMemBaseObject>>
        StringToTagMap;
    typedef std::map<uint32_t, std::string, std::less<>, stl_allocator<std::pair<const uint32_t, std::string>, kMemBaseObject>>
        TagToStringMap;
    typedef std::map<std::string, int, std::less<>, stl_allocator<std::pair<const std::string, int>, kMemBaseObject>> StringToLayerMap;

    void Clear();
    // The names written as "tags": user tags 20000 to 30000, ascending.
    std::vector<std::string> GetStoredTags() const;

    StringToTagMap m_StringToTag;
    TagToStringMap m_TagToString;
    StringToLayerMap m_StringToLayer;
    std::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(TagManager)

// The tag manager of manager slot 2; GetTagManager expects it to exist (the
// global managers are loaded), GetTagManagerPtr answers null before.
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // References: none.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(2);
        if constexpr (TransferFunction::IsReading())
        {
            // Fields the stored data lacks keep their default values.
            SetDefaults();
            std::vector<std::string> tags;
            transfer.Transfer(tags, "tags", kMetaFlag0x800);

            std::vector<std::string> layers(m_LayerNames, m_LayerNames + kLayerCount);
            bool oldLayerFields = false;
            if constexpr (TransferFunction::IsSafeBinaryRead())
                oldLayerFields = transfer.IsOldVersion(1);
            if (oldLayerFields)
            {
                // Version 1 kept one field per layer.
                for (int i = 0; i < kLayerCount; ++i)
                {
                    char fieldName[32];
                    std::snprintf(fieldName, sizeof(fieldName), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
                    transfer.Transfer(layers[size_t(i)], fieldName);
                }
            }
            else
            {
                transfer.Transfer(layers, "layers", kMetaFlag0x800);
            }

            std::vector<SortingLayerEntry> sortingLayers;
            transfer.Transfer(sortingLayers, "m_SortingLayers");
            ApplyStoredVocabulary(tags, layers, sortingLayers);
        }
        else
        {
            std::vector<std::string> tags = GetStoredTags();
            transfer.Transfer(tags, "tags", kMetaFlag0x800);
            std::vector<std::string> layers(m_LayerNames, m_LayerNames + kLayerCount);
            transfer.Transfer(layers, "layers", kMetaFlag0x800);
            transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        }
    }
}
