#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoResource.h"
#include "scripting-api/Generics/GenericMethods.h"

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

class GameObject;
class Mesh;
class Object;
class Transform;

// The script half: the system asset with its table of loadable resources
// and asset platforms, and the small helpers of the tile map builders.
namespace VexoScripts
{
// One entry of the table of contents.
struct vexoResourceTocEntry : Trellis::ScriptObject
{
    Trellis::ScriptString* resourceGUID = nullptr;
    // The name the asset is looked up by, and the GUID its wrapper is
    // stored under.
    Trellis::ScriptString* assetName = nullptr;
    Trellis::ScriptString* assetGUID = nullptr;
    vexoResourceTocEntry();
};

// One resolution variant of the kit's assets.
struct vexoAssetPlatform : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    float scale = 1.0f;
    static vexoAssetPlatform* New(const char* name, float scale);
};

struct vexoSystem : VelkoEngine::ScriptableObject
{
    static constexpr const char* guidPrefix = "vexo/vexo_";
    static constexpr const char* assetName = "vexo/vexoSystem";
    static constexpr const char* assetFileName = "vexoSystem.asset";

    // "1x", "2x" and "4x" at their scales; not stored.
    Trellis::ScriptArrayOf<vexoAssetPlatform*>* assetPlatforms = nullptr;
    Trellis::ScriptArrayOf<vexoResourceTocEntry*>* allResourceEntries = nullptr;
    vexoSystem();

    // The loaded singleton; kept across scene loads.
    static vexoSystem* _inst;
    // The singleton: the stored "vexo/vexoSystem" resource, else a new,
    // empty one.
    static vexoSystem* inst();
    // The stored resource when there is one, else null.
    static vexoSystem* inst_NoCreate();
    // The platform whose collection data is used ("" at first).
    static Trellis::ScriptString* CurrentPlatform();
    static void set_CurrentPlatform(Trellis::ScriptString* value);
    static bool OverrideBuildMaterial() { return false; }
    // Of the stored singleton; null without one or for another name.
    static vexoAssetPlatform* GetAssetPlatform(Trellis::ScriptString* name);

    template <class T> static T* LoadResourceByGUID(Trellis::ScriptString* guid) { return inst()->LoadResourceByGUIDImpl<T>(guid); }
    template <class T> static T* LoadResourceByName(Trellis::ScriptString* name) { return inst()->LoadResourceByNameImpl<T>(name); }

    // The wrapped asset when it is a T; null when the wrapper is missing or
    // holds something else.
    template <class T> T* LoadResourceByGUIDImpl(Trellis::ScriptString* guid)
    {
        vexoResource* resource = LoadResourceWrapper(guid);
        return resource != nullptr ? VelkoEngine::As<T>(resource->objectReference) : nullptr;
    }
    // Through the first entry listing the name.
    template <class T> T* LoadResourceByNameImpl(Trellis::ScriptString* name)
    {
        Trellis::ScriptString* guid = AssetGUIDOf(name);
        return guid != nullptr ? LoadResourceByGUIDImpl<T>(guid) : nullptr;
    }

    // The wrapper stored at the GUID's path, or null.
    static vexoResource* LoadResourceWrapper(Trellis::ScriptString* guid);
    // The asset GUID of the first entry named so, or null.
    Trellis::ScriptString* AssetGUIDOf(Trellis::ScriptString* name);
};

// The tile map builders' helpers over the engine.
struct vexoUtil : Trellis::ScriptObject
{
    static bool UndoEnabled();
    static void set_UndoEnabled(bool value);
    static void BeginGroup(Trellis::ScriptString* name);
    static void EndGroup();
    // At once; nothing for a missing object.
    static void DestroyImmediate(::Object* object);
    static ::GameObject* CreateGameObject(const std::string& name);
    static ::Mesh* CreateMesh();
    // Null game object: the null-reference error.
    template <class T> static T* AddComponent(VelkoEngine::GameObject* gameObject)
    {
        if (gameObject == nullptr)
            throw Trellis::NullReferenceException();
        return VelkoEngine::AddComponent<T>(gameObject);
    }
    // Activates or deactivates only when its own flag differs.
    static void SetActive(::GameObject& gameObject, bool active);
    static void SetTransformParent(::Transform& transform, ::Transform* parent);
};

// Lets the kit's plain model load platform variants of collections through
// the system's resources; the module calls it.
void RegisterSystemKitScripts();
} // namespace VexoScripts
