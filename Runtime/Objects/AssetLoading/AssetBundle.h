#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StoredContainers.h"

class WebStream;
struct CacheFolderLock;

// One entry of a bundle's table of contents: the asset and its slice of the
// preload table.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(preloadIndex);
        TRANSFER(preloadSize);
        TRANSFER(asset);
    }
};

template <> struct SerializeTraits<AssetInfo> : SerializeTraitsBase<AssetInfo>
{
    static constexpr bool MightContainPPtr() { return true; }
    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> static void Transfer(AssetInfo& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// The table of contents of an asset bundle, stored in one of the bundle's
// serialized files: its assets by path name, what each needs loaded with
// it, the bundles it depends on and whether it carries scenes.
class AssetBundle : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(AssetBundle)

    typedef std::multimap<std::string, AssetInfo> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundle() override;

    // The entries of a name: a complete key, or a bare file name matched
    // against the keys' last components (without extension when the name
    // has none). Lower-cased, backslashes as slashes.
    Range FindInContainer(const std::string& name) const;
    Range GetWholeContainer() const { return Range(m_Container.begin(), m_Container.end()); }

    // A slice of the preload table, cut to the table (stored slices are not
    // trusted).
    void GetPreloadSlice(const AssetInfo& info, std::vector<int32_t>& outInstanceIDs) const;

    // The sources the bundle came from, released when it goes: a counted
    // reference to its web stream, its lock on a cache item, and a file name.
    void SetWebStreamSource(WebStream* stream);
    WebStream* GetWebStreamSource() const { return m_WebStream; }
    void SetCacheFolderLock(std::unique_ptr<CacheFolderLock> lock);
    const CacheFolderLock* GetCacheFolderLock() const { return m_CacheFolderLock.get(); }
    void SetContainerFileName(const std::string& name) { m_ContainerFileName = name; }
    const std::string& GetContainerFileName() const { return m_ContainerFileName; }

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable{kMemDynamicArray};
    Container m_Container;
    std::string m_AssetBundleName;
    std::vector<std::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    WebStream* m_WebStream = nullptr;
    std::unique_ptr<CacheFolderLock> m_CacheFolderLock;
    std::string m_ContainerFileName;
};

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;
    Super::Transfer(transfer);
    if (transfer.IsOldVersion(1))
    {
        // The first form: names to plain references, no slices.
        std::multimap<std::string, PPtr<Object>> container;
        PPtr<Object> mainAsset;
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_Container.clear();
        for (const auto& entry : container)
            m_Container.insert(std::make_pair(entry.first, AssetInfo{0, 0, entry.second}));
        m_MainAsset = AssetInfo{0, 0, mainAsset};
        return;
    }
    TRANSFER(m_PreloadTable);
    TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    if (!transfer.IsOldVersion(2))
        TRANSFER(m_RuntimeCompatibility);
    TRANSFER(m_AssetBundleName);
    TRANSFER(m_Dependencies);
    TRANSFER(m_IsStreamedSceneAssetBundle);
    transfer.Align();
}
VELKO_DECLARE_CLASS_CALLBACKS(AssetBundle)

// The registry of loaded bundles: by bundle name, and by the scenes they
// carry. It does not own them. Written on the main thread only while no
// load runs; read without a lock.
class AssetBundleManager
{
public:
    struct BundleEntry
    {
        std::string name;
        AssetBundle* bundle;
    };

    const BundleEntry* FindBundleByName(const char* name) const;
    AssetBundle* FindSceneBundle(const std::string& sceneName) const;
    // Adds a bundle under its name (replacing one of that name) and its scenes.
    void AddBundle(const std::string& name, AssetBundle& bundle, const std::vector<std::string>& sceneNames);
    // Takes every entry of the bundle out.
    void RemoveBundle(const AssetBundle& bundle);
    size_t GetBundleCount() const { return m_Bundles.size(); }

private:
    std::vector<BundleEntry> m_Bundles;
    std::map<std::string, AssetBundle*> m_Scenes;
};

// Null before the engine's static initialisation and after its clean-up.
AssetBundleManager* GetLoadedSceneBundleRegistry();

// The virtual folder of a container's files ("archive:/" and a folder named
// from its first file).
std::string GetArchiveFolderName(const std::string& containerFileName);
std::string GetArchiveFolderPath(const std::string& containerFileName);
// The path of a scene inside a loaded scene bundle; empty when none has it.
std::string GetStreamedScenePathName(const AssetBundleManager* manager, const std::string& sceneName);
// Whether a container file is a serialized file: no extension, "assets" or
// "sharedAssets".
bool IsSerializedFileName(const std::string& path);

// The name a container's file is registered under: inside the archive
// folder named from the container's first file, when it names one.
std::string GetContainerFileRegisteredName(const std::string& firstFileName, const std::string& name);
// Opens the bundle a finished web stream carries (its files registered):
// finds the bundle object in its serialized files, makes the stream (and,
// for a cached download, a lock on the cache item) its source and adds it
// to the registry with the scenes it carries. Null with the reason.
AssetBundle* OpenAssetBundleFromWebStream(WebStream& stream, std::string& outError);

// Orders a list of instance IDs for loading, following the preload slices
// of the named bundles: script assets first, then by file and position.
void CollectPreloadDependencies(const AssetBundleManager* manager, const std::vector<std::string>& bundleNames,
                                std::vector<int32_t>& instanceIDs, bool scriptsOnly);
// Loads one entry's preload slice (the script assets only, when asked).
void LoadPreloadSet(const AssetBundle& bundle, const AssetInfo& info, bool scriptsOnly);

// The description of a set of bundles built together.
struct AssetBundleInfo
{
    StoredHash128 AssetBundleHash;
    StoredVectorSet<int32_t> AssetBundleDependencies;

    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(AssetBundleHash);
        TRANSFER(AssetBundleDependencies);
    }
};

template <> struct SerializeTraits<AssetBundleInfo> : SerializeTraitsBase<AssetBundleInfo>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template <class TransferFunction> static void Transfer(AssetBundleInfo& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

class AssetBundleManifest : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(AssetBundleManifest)

    AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;

    StoredPairMap<int32_t, AssetBundleInfo> AssetBundleInfos;
    StoredPairMap<int32_t, std::string> AssetBundleNames;
    StoredVectorSet<int32_t> AssetBundlesWithVariant;
};

template <class TransferFunction> void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(AssetBundleNames);
    TRANSFER(AssetBundlesWithVariant);
    TRANSFER(AssetBundleInfos);
}
VELKO_DECLARE_CLASS_CALLBACKS(AssetBundleManifest)
