#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StoredContainers.h"

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Object);
        TRANSFER(m_Dependencies);
    }
};

// The project's "Resources" assets by lower-case path, and what each of
// them depends on so a load by path can bring those in first. Read from
// "mainData"; never changed at run time.
class ResourceManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(ResourceManager)

    ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ResourceManager() override;

    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    // The entries of the path, lower-cased (ASCII capitals only) first.
    Range GetPathRange(const std::string& path) const;
    // Loads the asset's dependencies: scripts first, then everything.
    void PreloadDependencies(int32_t instanceID);

    Container m_Container;
    // Sorted by the object's instance ID.
    std::vector<ResourceManager_Dependency> m_DependentAssets;

private:
    void SortDependentAssets();
};

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    if constexpr (TransferFunction::IsReading())
        SortDependentAssets();
}
VELKO_DECLARE_CLASS_CALLBACKS(ResourceManager)

// The manager in its slot, or null.
ResourceManager* GetResourceManager();

// The engine's built-in assets by (name, class), a fixed table; the objects
// load from the built-in resource file on first use.
// One row of the built-in resource table.
struct BuiltinResource
{
    const char* name;
    int32_t classID;
    int64_t localIdentifier;
    int32_t instanceID;
    // Kept with the row; the lookups do not test it.
    bool userVisible;
};

class BuiltinResourceManager
{
public:
    using Resource = BuiltinResource;

    // Builds the table once per graphics initialisation.
    void RegisterBuiltinResources();
    // 0 when absent.
    int32_t GetResourceInstanceID(int32_t classID, const char* name) const;
    // The loaded object, or null with an error.
    Object* GetResource(int32_t classID, const char* name);
    void DestroyAllResources();

    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const std::string& GetResourceFilePath() const { return m_ResourceFilePath; }

private:
    const Resource* Find(int32_t classID, const char* name) const;

    std::vector<Resource> m_Resources;
    std::string m_ResourceFilePath;
    bool m_AllowAll = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();

extern const char kDefaultResourcesPath[];
