/*
 * Keeps the sprite kit's system object, platform name and undo state, and finds resources by GUID
 * or name. The VexoKit half is native and reaches resources only through a replaceable loader
 * callback; the VexoScripts half wraps objects of the script runtime. RegisterSystemKitScripts
 * joins them by installing a default loader that turns a native GUID request into a script
 * resource load. The platform name and undo state live only in the native half, and the script
 * methods forward to them. The two halves cache their system objects separately.
 */
#include "kits/sprite/vexoSystem.h"

#include <cstring>
#include <memory>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoEditorSpriteDataUnloader.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
namespace
{
// The loader in use. It may be replaced for a while; the default below is what ResetForTests puts
// back.
vexoSystem::ResourceLoader s_VexoResourceLoader;
vexoSystem::ResourceLoader s_VexoDefaultResourceLoader;
// Does not own its target, which is either an object the loader returned or the one held by
// s_VexoSystemMade.
vexoSystem* s_VexoSystemInst = nullptr;
std::unique_ptr<vexoSystem> s_VexoSystemMade;
std::string s_VexoCurrentPlatform;
std::string s_VexoUtilLabel;
bool s_VexoUtilUndoEnabled = false;
} // namespace

// Replaces only the active loader. A system already cached stays cached, so the new loader is not
// asked for one until ResetForTests clears it.
void vexoSystem::SetResourceLoader(ResourceLoader loader)
{
    s_VexoResourceLoader = std::move(loader);
}

// Sets both loaders, so an override made earlier with SetResourceLoader is dropped.
void vexoSystem::SetDefaultResourceLoader(ResourceLoader loader)
{
    s_VexoDefaultResourceLoader = std::move(loader);
    s_VexoResourceLoader = s_VexoDefaultResourceLoader;
}

// Asks the loader again on each call until it yields a system, then keeps that one. The loader
// returns void*, so for this kind it must hand back a pointer to exactly a native vexoSystem. Once
// inst() has made an empty system, that one is returned here too.
vexoSystem* vexoSystem::inst_NoCreate()
{
    if (s_VexoSystemInst == nullptr && s_VexoResourceLoader)
        s_VexoSystemInst = static_cast<vexoSystem*>(s_VexoResourceLoader(assetName, typeid(vexoSystem)));
    return s_VexoSystemInst;
}

// Falls back to an empty system owned by this file when the loader has none, so the returned
// reference is valid. From then on the loader is not asked again.
vexoSystem& vexoSystem::inst()
{
    if (inst_NoCreate() == nullptr)
    {
        s_VexoSystemMade = std::make_unique<vexoSystem>();
        s_VexoSystemInst = s_VexoSystemMade.get();
    }
    return *s_VexoSystemInst;
}

// Clears the pointer before releasing the object it may refer to. References taken earlier from
// inst() to a made system end here. The undo flag and label keep their values.
void vexoSystem::ResetForTests()
{
    s_VexoSystemInst = nullptr;
    s_VexoSystemMade.reset();
    s_VexoCurrentPlatform.clear();
    s_VexoResourceLoader = s_VexoDefaultResourceLoader;
}

const std::string& vexoSystem::CurrentPlatform()
{
    return s_VexoCurrentPlatform;
}

void vexoSystem::SetCurrentPlatform(const std::string& name)
{
    if (name != s_VexoCurrentPlatform)
        s_VexoCurrentPlatform = name;
}

// The result points into the system's own list, so it holds only while that list is unchanged.
// Returns null when no system exists or no name matches, and does not create a system.
const vexoAssetPlatform* vexoSystem::GetAssetPlatform(const std::string& name)
{
    vexoSystem* system = inst_NoCreate();
    if (system == nullptr)
        return nullptr;
    for (const vexoAssetPlatform& p : system->assetPlatforms)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Picks the GUID at the current platform's position, falling back to the first. With platforms 1x,
// 2x and GUIDs "a", "" while 2x is current, position 1 is blank, so "a" is returned. guids must
// hold at least one entry, because the fallback reads guids[0]. The result refers into the
// caller's vector and must not outlive it.
const std::string& vexoSystem::PlatformGUID(const std::vector<std::string>& platforms, const std::vector<std::string>& guids)
{
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == s_VexoCurrentPlatform)
            return i < guids.size() && !guids[i].empty() ? guids[i] : guids[0];
    return guids[0];
}

// The kind tells the loader which type to return behind the void*, so the caller must cast to that
// same type. Returns null when no loader is set.
void* vexoSystem::LoadResourceByGUID(const std::string& guid, const std::type_info& kind)
{
    return s_VexoResourceLoader ? s_VexoResourceLoader(std::string(guidPrefix) + guid, kind) : nullptr;
}

// Goes through inst(), so a lookup can create the empty system, whose table then decides the
// result. The first entry with exactly this name wins, even if its load returns null.
void* vexoSystem::LoadResourceByName(const std::string& name)
{
    for (const vexoResourceTocEntry& entry : inst().allResourceEntries)
        if (entry.assetName == name)
            return LoadResourceByGUID(entry.assetGUID);
    return nullptr;
}

bool vexoUtil::UndoEnabled()
{
    return s_VexoUtilUndoEnabled;
}

void vexoUtil::SetUndoEnabled(bool enabled)
{
    s_VexoUtilUndoEnabled = enabled;
}

const std::string& vexoUtil::Label()
{
    return s_VexoUtilLabel;
}

// Opening a group also switches undo on. EndGroup clears only the label, so undo stays on until
// SetUndoEnabled(false).
void vexoUtil::BeginGroup(const std::string& name)
{
    s_VexoUtilUndoEnabled = true;
    s_VexoUtilLabel = name;
}

void vexoUtil::EndGroup()
{
    s_VexoUtilLabel.clear();
}
} // namespace VexoKit

namespace VexoScripts
{
namespace
{
std::string SystemText(Trellis::ScriptString* s)
{
    return s != nullptr ? Trellis::StringToUTF8(s) : std::string();
}

// A null string equals nothing, not even another null. Without the null tests, SystemText would
// make null and an empty string compare as equal.
bool SameSystemText(Trellis::ScriptString* a, Trellis::ScriptString* b)
{
    return a != nullptr && b != nullptr && SystemText(a) == SystemText(b);
}

// The resource at the path as an object of the script class, or null.
template <class T> T* LoadSystemResourceAs(const std::string& path)
{
    ScriptingObjectWrapper* loaded =
        VelkoEngine::Resources::Load(Trellis::NewString(path.c_str()), Trellis::GetSystemType(Trellis::ClassOf<T>()));
    return VelkoEngine::As<T>(loaded);
}
} // namespace

vexoResourceTocEntry::vexoResourceTocEntry()
{
    resourceGUID = Trellis::NewString("");
    assetName = Trellis::NewString("");
    assetGUID = Trellis::NewString("");
}

vexoAssetPlatform* vexoAssetPlatform::New(const char* name, float scale)
{
    auto* made = Trellis::New<vexoAssetPlatform>();
    made->name = Trellis::NewString(name);
    made->scale = scale;
    return made;
}

vexoSystem* vexoSystem::_inst = nullptr;

// Every new system gets the same three platforms, so a lookup of "2x" finds scale 2. The resource
// table starts as an empty array, not null.
vexoSystem::vexoSystem()
{
    assetPlatforms = ScriptArrayOfValues<vexoAssetPlatform*>(
        {vexoAssetPlatform::New("1x", 1.0f), vexoAssetPlatform::New("2x", 2.0f), vexoAssetPlatform::New("4x", 4.0f)});
    allResourceEntries = ScriptArrayOfValues<vexoResourceTocEntry*>({});
}

namespace
{
// The empty system inst() made when there was no stored one: never what
// inst_NoCreate answers.
vexoSystem* s_VexoSystemMade = nullptr;
} // namespace

// Returns the cached system at once if it was loaded. If the cached one was made by inst(), the
// resource is looked for again on each call, so the answer is a stored system or null.
vexoSystem* vexoSystem::inst_NoCreate()
{
    if (_inst != nullptr && _inst != s_VexoSystemMade)
        return _inst;
    vexoSystem* stored = LoadSystemResourceAs<vexoSystem>(assetName);
    // Fills the cache only when it is empty. If inst() has already handed out a made system,
    // inst() goes on returning that same object although this call returns the stored one.
    if (stored != nullptr && _inst == nullptr)
        _inst = stored;
    return stored;
}

// Returns the cached system, else the stored one, else a newly created one. Null comes back only
// when creation fails; nothing is cached then, so the next call tries again.
vexoSystem* vexoSystem::inst()
{
    if (_inst != nullptr)
        return _inst;
    vexoSystem* system = inst_NoCreate();
    if (system == nullptr)
    {
        system = static_cast<vexoSystem*>(CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<vexoSystem>())));
        if (system == nullptr)
            return nullptr;
        // Remembered so that inst_NoCreate can tell this object from a loaded one.
        s_VexoSystemMade = system;
    }
    // The static pointer outlives scenes, so the native object behind it is marked to survive a
    // scene load.
    if (::Object* native = static_cast<::Object*>(ScriptingObjectGetCachedPtr(system)))
        MarkScriptObjectDontDestroyOnLoad(native);
    _inst = system;
    return _inst;
}

Trellis::ScriptString* vexoSystem::CurrentPlatform()
{
    return Trellis::NewString(VexoKit::vexoSystem::CurrentPlatform().c_str());
}

// A null value sets an empty platform name. The change also affects which GUID the native
// PlatformGUID picks.
void vexoSystem::set_CurrentPlatform(Trellis::ScriptString* value)
{
    VexoKit::vexoSystem::SetCurrentPlatform(SystemText(value));
}

// Looks only in a stored system. When inst() had to make one, its platforms are not searched and
// the result is null. A null name matches nothing.
vexoAssetPlatform* vexoSystem::GetAssetPlatform(Trellis::ScriptString* name)
{
    vexoSystem* system = inst_NoCreate();
    if (system == nullptr || system->assetPlatforms == nullptr)
        return nullptr;
    for (size_t i = 0; i < system->assetPlatforms->Length(); ++i)
        if (vexoAssetPlatform* platform = system->assetPlatforms->Data()[i]; platform != nullptr && SameSystemText(platform->name, name))
            return platform;
    return nullptr;
}

vexoResource* vexoSystem::LoadResourceWrapper(Trellis::ScriptString* guid)
{
    return LoadSystemResourceAs<vexoResource>(guidPrefix + SystemText(guid));
}

// Returns the entry's own string object, or null when the table is missing or no entry has that
// name. Null entries are skipped.
Trellis::ScriptString* vexoSystem::AssetGUIDOf(Trellis::ScriptString* name)
{
    if (allResourceEntries == nullptr)
        return nullptr;
    for (size_t i = 0; i < allResourceEntries->Length(); ++i)
        if (vexoResourceTocEntry* entry = allResourceEntries->Data()[i]; entry != nullptr && SameSystemText(entry->assetName, name))
            return entry->assetGUID;
    return nullptr;
}

// ---- helpers ----------------------------------------------------------------------

bool vexoUtil::UndoEnabled()
{
    return VexoKit::vexoUtil::UndoEnabled();
}

void vexoUtil::set_UndoEnabled(bool value)
{
    VexoKit::vexoUtil::SetUndoEnabled(value);
}

void vexoUtil::BeginGroup(Trellis::ScriptString* name)
{
    VexoKit::vexoUtil::BeginGroup(SystemText(name));
}

void vexoUtil::EndGroup()
{
    VexoKit::vexoUtil::EndGroup();
}

void vexoUtil::DestroyImmediate(::Object* object)
{
    if (object != nullptr)
        DestroyObjectWithChecks(object, true);
}

::GameObject* vexoUtil::CreateGameObject(const std::string& name)
{
    return CreateGameObjectWithHideFlags(name.c_str(), true, 0, "Transform", nullptr);
}

::Mesh* vexoUtil::CreateMesh()
{
    return static_cast<::Mesh*>(::Object::Produce(ClassID::Mesh));
}

// Leaves early when the object's own flag already matches, so a repeated call does not activate or
// deactivate it again.
void vexoUtil::SetActive(::GameObject& gameObject, bool active)
{
    if (gameObject.IsSelfActive() == active)
        return;
    if (active)
        gameObject.Activate();
    else
        gameObject.Deactivate(kNormalDeactivate);
}

// Keeps the world position and recomputes the local one. With no rotation or scaling, a child at x
// = 5 put under a parent at x = 2 gets local x = 3.
void vexoUtil::SetTransformParent(::Transform& transform, ::Transform* parent)
{
    transform.SetParent(parent, kWorldPositionStays);
}

// ---- registrations ------------------------------------------------------------------

namespace
{
// Marked serializable because the system's allResourceEntries field stores an array of these. The
// platform class below has no such mark, as its list is not stored.
const Trellis::ClassRegistrationOf<vexoResourceTocEntry> s_VexoTocEntryScript(kVexoAssemblyName, "", "vexoResourceTocEntry",
                                                                               [](auto& c)
                                                                               {
                                                                                   c.Serializable();
                                                                                   c.Field("resourceGUID", &vexoResourceTocEntry::resourceGUID);
                                                                                   c.Field("assetName", &vexoResourceTocEntry::assetName);
                                                                                   c.Field("assetGUID", &vexoResourceTocEntry::assetGUID);
                                                                               });

const Trellis::ClassRegistrationOf<vexoAssetPlatform> s_VexoAssetPlatformScript(kVexoAssemblyName, "", "vexoAssetPlatform",
                                                                                 [](auto& c)
                                                                                 {
                                                                                     c.Field("name", &vexoAssetPlatform::name);
                                                                                     c.Field("scale", &vexoAssetPlatform::scale);
                                                                                 });

const ScriptBehaviourRegistration<vexoSystem, VelkoEngine::ScriptableObject>
    s_VexoSystemScript(kVexoAssemblyName, "", "vexoSystem",
                       [](auto& c)
                       {
                           // The platforms are made by the constructor, never stored.
                           c.Field("assetPlatforms", &vexoSystem::assetPlatforms, Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                           c.Field("allResourceEntries", &vexoSystem::allResourceEntries);
                           c.StaticField("_inst", &vexoSystem::_inst, Trellis::kFieldAttrPrivate);
                           AddScriptApiMethods<vexoSystem>(c);
                       });

} // namespace

// Must run before native code loads by GUID, since the loader is empty until then. It also
// replaces the active loader, so an override has to be set afterwards.
void RegisterSystemKitScripts()
{
    RegisterResourceKitScript();
    RegisterEditorSpriteDataUnloaderKitScript();
    // Platform variants of collections and fonts are vexoResource wrappers
    // of their components.
    VexoKit::vexoSystem::SetDefaultResourceLoader(
        [](const std::string& path, const std::type_info& kind) -> void*
        {
            // Only GUID paths are served. A path shorter than the prefix compares as unequal and
            // is refused here, so the substr below stays in range.
            const size_t prefix = std::strlen(vexoSystem::guidPrefix);
            if (path.compare(0, prefix, vexoSystem::guidPrefix) != 0)
                return nullptr;
            vexoSystem* system = vexoSystem::inst();
            if (system == nullptr)
                return nullptr;
            Trellis::ScriptString* guid = Trellis::NewString(path.substr(prefix).c_str());
            // The kind chooses which component to load, and its Data() is returned as void*. Each
            // branch must therefore return the type that the kind names.
            if (kind == typeid(VexoKit::vexoFontData))
            {
                auto* font = system->LoadResourceByGUIDImpl<vexoFontData>(guid);
                return font != nullptr ? font->Data() : nullptr;
            }
            // typeid(void) stands for a request without a stated kind and is answered with a
            // collection. Any other kind gets null, including the native vexoSystem, so with this
            // loader the native inst() makes its own system.
            if (kind != typeid(VexoKit::vexoSpriteCollectionData) && kind != typeid(void))
                return nullptr;
            auto* collection = system->LoadResourceByGUIDImpl<vexoSpriteCollectionData>(guid);
            return collection != nullptr ? collection->Data() : nullptr;
        });
}

// Binds script method names to the functions above. The get_ and set_ names are property accessors
// on the script side, so they must keep that form. LoadResourceWrapper and AssetGUIDOf have no row
// here.
static const ScriptApiRows<vexoSystem> s_VexoSystemRows{
    ScriptApiRow::Method<&vexoSystem::inst_NoCreate>("get_inst_NoCreate"),
    ScriptApiRow::Method<&vexoSystem::inst>("get_inst"),
    ScriptApiRow::Method<&vexoSystem::CurrentPlatform>("get_CurrentPlatform"),
    ScriptApiRow::Method<&vexoSystem::set_CurrentPlatform>("set_CurrentPlatform"),
    ScriptApiRow::Method<&vexoSystem::OverrideBuildMaterial>("get_OverrideBuildMaterial"),
    ScriptApiRow::Method<&vexoSystem::GetAssetPlatform>("GetAssetPlatform"),
};

} // namespace VexoScripts
