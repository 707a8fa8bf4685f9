#pragma once

#include <functional>
#include <string>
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

    // Answers the object stored at a resource path, or null.
    using ResourceLoader = std::function<void*(const std::string& path)>;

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
    static void* LoadResourceByGUID(const std::string& guid);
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
