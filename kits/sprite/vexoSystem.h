#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace VexoKit
{
struct vexoAssetPlatform
{
    std::string name;
    float scale = 1.0f;
};

struct vexoResourceTocEntry
{
    std::string resourceGUID;
    std::string assetName;
    std::string assetGUID;
};

// The kit's process-wide table of loadable resources, asset platforms and
// current platform name. Loading by path goes through a loader the engine
// binding gives (the engine's resource folders); without one nothing loads.
class vexoSystem
{
public:
    static constexpr const char* guidPrefix = "vexo/vexo_";
    static constexpr const char* assetName = "vexo/vexoSystem";

    // Answers the object stored at a resource path, or null; `kind` is the
    // kit class the caller takes it as (void: whatever is there), and an
    // object of another kind answers null.
    using ResourceLoader = std::function<void*(const std::string& path, const std::type_info& kind)>;

    std::vector<vexoAssetPlatform> assetPlatforms{{"1x", 1.0f}, {"2x", 2.0f}, {"4x", 4.0f}};
    std::vector<vexoResourceTocEntry> allResourceEntries;

    static void SetResourceLoader(ResourceLoader loader);
    // The engine binding's loader, which tests' resets return to.
    static void SetDefaultResourceLoader(ResourceLoader loader);
    // The singleton: loaded from "vexo/vexoSystem", or an empty one.
    static vexoSystem& inst();
    static vexoSystem* inst_NoCreate();
    static void ResetForTests();
    static const std::string& CurrentPlatform();
    static void SetCurrentPlatform(const std::string& name);
    static bool OverrideBuildMaterial() { return false; }
    static const vexoAssetPlatform* GetAssetPlatform(const std::string& name);
    // The GUID listed for the current platform; the first GUID when the
    // platform is not listed or its GUID is empty. `guids` is not empty.
    static const std::string& PlatformGUID(const std::vector<std::string>& platforms, const std::vector<std::string>& guids);
    static void* LoadResourceByGUID(const std::string& guid) { return LoadResourceByGUID(guid, typeid(void)); }
    static void* LoadResourceByGUID(const std::string& guid, const std::type_info& kind);
    template <class T> static T* LoadResourceByGUID(const std::string& guid) { return static_cast<T*>(LoadResourceByGUID(guid, typeid(T))); }
    static void* LoadResourceByName(const std::string& name);
};

// Small helpers of the tile map builders.
class vexoUtil
{
public:
    static bool UndoEnabled();
    static void SetUndoEnabled(bool enabled);
    static const std::string& Label();
    static void BeginGroup(const std::string& name);
    static void EndGroup();
};
} // namespace VexoKit
