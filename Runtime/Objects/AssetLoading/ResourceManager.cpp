/*
 * Serves two lookups: the project's assets by lower-case path, and the engine's built-in assets by
 * name and class. For the first, the dependency records are sorted by instance ID after reading,
 * and preloading walks them by binary search, once for scripts and once for everything. For the
 * second, registration turns a fixed table into entries with instance IDs and sorts them. Fetching
 * then finds the entry, resolves its ID to an object and checks the object's class. Both searches
 * depend on the sort having run with the same order they search by.
 */
#include "Runtime/Objects/AssetLoading/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"

// --- ResourceManager ---

ResourceManager::ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
ResourceManager::~ResourceManager() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)
VELKO_IMPLEMENT_CLASS(ResourceManager)

void ResourceManager::SortDependentAssets()
{
    // VisitDependencies finds records by binary search on this key, so an unsorted list would hide
    // some of them. The stable sort keeps records with equal IDs in file order, and lower_bound
    // then lands on the first of them.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
                     { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // Only the query is lower-cased, so the stored keys must already be lower-case to match.
    // Several assets may share one path; an unknown path gives a range whose two iterators are
    // equal.
    return m_Container.equal_range(ToLower(path));
}

namespace
{
// Walks the dependency records depth first from one asset. With scriptsOnly the other dependencies
// are not loaded, but the walk still goes through them, so a script that is needed only by a
// material is reached. `assets` must be sorted by instance ID.
void VisitDependencies(const std::vector<ResourceManager_Dependency>& assets, int32_t instanceID, bool scriptsOnly,
                       std::set<int32_t>& visited)
{
    if (visited.count(instanceID) != 0)
        return;
    auto found = std::lower_bound(assets.begin(), assets.end(), instanceID,
                                  [](const ResourceManager_Dependency& entry, int32_t id) { return entry.m_Object.GetInstanceID() < id; });
    // An ID without a record of its own is a leaf: its user has already loaded it in the loop
    // below, and there is nothing further to follow.
    if (found == assets.end() || found->m_Object.GetInstanceID() != instanceID)
        return;
    // Marked before its dependencies are followed, or a cycle would recurse forever. If A needs B
    // and B needs A, the walk goes A, B, then returns at once on meeting A again.
    visited.insert(instanceID);
    for (const PPtr<Object>& dependency : found->m_Dependencies)
    {
        PathNamePersistentManager* manager = GetPersistentManager();
        // The class is looked up by instance ID, so a dependency need not be loaded just to learn
        // that it is no script. Without a manager nothing counts as a script, and the scripts pass
        // loads nothing.
        const bool isScript = manager != nullptr && manager->GetSerializedClassID(dependency.GetInstanceID()) == ClassID::TrellisScript;
        if (!scriptsOnly || isScript)
            dependency.Get();
        // Runs whether or not the dependency was loaded above. A dependency is therefore loaded
        // before the things it depends on itself.
        VisitDependencies(assets, dependency.GetInstanceID(), scriptsOnly, visited);
    }
}
} // namespace

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    std::set<int32_t> scriptsVisited;
    VisitDependencies(m_DependentAssets, instanceID, true, scriptsVisited);
    // The second pass needs a set of its own: with the first one it would find the starting asset
    // already visited and return without loading anything.
    std::set<int32_t> allVisited;
    VisitDependencies(m_DependentAssets, instanceID, false, allVisited);
}

ResourceManager* GetResourceManager()
{
    // The cast is unchecked, so the slot must hold a ResourceManager or null.
    return static_cast<ResourceManager*>(GetManagerFromContext(ManagerContext::kResourceManager));
}

// --- BuiltinResourceManager ---

const char kDefaultResourcesPath[] = "Library/velko default resources";

namespace
{
// One row of the fixed table. A name alone is no key: "Arial.ttf" stands for a material, a font
// and a texture, told apart by classID.
struct BuiltinRow
{
    int32_t classID;
    int64_t localIdentifier;
    const char* name;
    bool userVisible;
};

// In registration order.
const BuiltinRow kBuiltinRows[] = {
    {ClassID::Shader, 17, "Internal-ErrorShader.shader", false},
    {ClassID::Shader, 62, "Camera-DepthNormalTexture.shader", false},
    {ClassID::Shader, 64, "Internal-PrePassCollectShadows.shader", false},
    {ClassID::Shader, 65, "Internal-CombineDepthNormals.shader", false},
    {ClassID::Shader, 66, "Internal-BlitCopy.shader", false},
    {ClassID::Shader, 68, "Internal-Clear.shader", false},
    {ClassID::Shader, 69, "Internal-Colored.shader", false},
    {ClassID::Shader, 70, "Internal-SplashShadowCaster.shader", false},
    {ClassID::Shader, 71, "Internal-SplashShadowBlur.shader", false},
    {ClassID::Shader, 72, "Internal-SplashShadowReceiver.shader", false},
    {ClassID::Shader, 73, "Internal-SplashShadowReceiverSimple.shader", false},
    {ClassID::Shader, 102, "Internal-Flare.shader", false},
    {ClassID::Shader, 105, "Internal-Halo.shader", false},
    {ClassID::Texture2D, 10001, "Soft.psd", false},
    {ClassID::Shader, 9000, "Internal-GUITextureClip.shader", false},
    {ClassID::Shader, 9001, "Internal-GUITextureClipText.shader", false},
    {ClassID::Shader, 9002, "Internal-GUITexture.shader", false},
    {ClassID::Shader, 9003, "Internal-GUITextureBlit.shader", false},
    {ClassID::Material, 10100, "Arial.ttf", false},
    {ClassID::Shader, 10101, "Font.shader", true},
    {ClassID::Font, 10102, "Arial.ttf", true},
    {ClassID::Texture2D, 10103, "Arial.ttf", false},
    {ClassID::Mesh, 10202, "Cube.fbx", true},
    {ClassID::Mesh, 10206, "New-Cylinder.fbx", true},
    {ClassID::Mesh, 10207, "New-Sphere.fbx", true},
    {ClassID::Mesh, 10208, "New-Capsule.fbx", true},
    {ClassID::Mesh, 10209, "New-Plane.fbx", true},
    {ClassID::Mesh, 10210, "Quad.fbx", true},
    {ClassID::Mesh, 10211, "icosphere.fbx", false},
    {ClassID::Mesh, 10212, "icosahedron.fbx", false},
    {ClassID::Mesh, 10213, "pyramid.fbx", false},
    {ClassID::Mesh, 10200, "Sphere.fbx", false},
    {ClassID::Mesh, 10203, "Cylinder.fbx", false},
    {ClassID::Mesh, 10204, "Plane.fbx", false},
    {ClassID::Mesh, 10205, "Capsule.fbx", false},
    {ClassID::Texture2D, 10401, "EscToExit_back.png", false},
    {ClassID::Texture2D, 10402, "EscToExit_text.png", false},
    {ClassID::Texture2D, 10411, "WarningSign.psd", false},
    {ClassID::Texture2D, 10403, "VelkoSplash-cube.png", false},
    {ClassID::Texture2D, 10404, "VelkoSplash-text.png", false},
    {ClassID::Texture2D, 10406, "VelkoSplashBack.png", false},
    {ClassID::Shader, 10753, "Sprites-Default.shader", true},
    {ClassID::Material, 10754, "Sprites-Default.mat", true},
    {ClassID::TrellisBehaviour, 11000, "GameSkin/GameSkin.guiskin", false},
    {ClassID::Texture2D, 11001, "GameSkin/box.png", false},
    {ClassID::Texture2D, 11002, "GameSkin/button active.png", false},
    {ClassID::Texture2D, 11003, "GameSkin/button hover.png", false},
    {ClassID::Texture2D, 11004, "GameSkin/button on hover.png", false},
    {ClassID::Texture2D, 11005, "GameSkin/button on.png", false},
    {ClassID::Texture2D, 11006, "GameSkin/button.png", false},
    {ClassID::Texture2D, 11007, "GameSkin/horizontal scrollbar thumb.png", false},
    {ClassID::Texture2D, 11008, "GameSkin/horizontal scrollbar.png", false},
    {ClassID::Texture2D, 11009, "GameSkin/horizontalslider.png", false},
    {ClassID::Texture2D, 11010, "GameSkin/slider thumb active.png", false},
    {ClassID::Texture2D, 11011, "GameSkin/slider thumb.png", false},
    {ClassID::Texture2D, 11012, "GameSkin/slidert humb hover.png", false},
    {ClassID::Texture2D, 11013, "GameSkin/toggle active.png", false},
    {ClassID::Texture2D, 11014, "GameSkin/toggle hover.png", false},
    {ClassID::Texture2D, 11015, "GameSkin/toggle on hover.png", false},
    {ClassID::Texture2D, 11016, "GameSkin/toggle on.png", false},
    {ClassID::Texture2D, 11017, "GameSkin/toggle on active.png", false},
    {ClassID::Texture2D, 11018, "GameSkin/toggle.png", false},
    {ClassID::Texture2D, 11019, "GameSkin/vertical scrollbar thumb.png", false},
    {ClassID::Texture2D, 11020, "GameSkin/vertical scrollbar.png", false},
    {ClassID::Texture2D, 11021, "GameSkin/verticalslider.png", false},
    {ClassID::Texture2D, 11022, "GameSkin/window on.png", false},
    {ClassID::Texture2D, 11023, "GameSkin/window.png", false},
    {ClassID::Texture2D, 11024, "GameSkin/textfield.png", false},
    {ClassID::Texture2D, 11025, "GameSkin/textfield on.png", false},
    {ClassID::Texture2D, 11026, "GameSkin/textfield hover.png", false},
    {ClassID::TrellisScript, 11998, "DeveloperConsole", false},
    {ClassID::TrellisScript, 11999, "UserAuthorizationDialog", false},
    {ClassID::TrellisScript, 12001, "GUISkin", false},
};

// What may be fetched before the table is registered.
const char* const kAlwaysAllowed[] = {"Internal-Halo.shader",   "Internal-GUITexture.shader", "Soft.psd",
                                      "UI/UI-Default.shader",   "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

// The order shared by the sort and the search: by name in strcmp order, which is case-sensitive,
// then by class. It puts the three "Arial.ttf" rows side by side.
bool ResourceLess(const BuiltinResource& a, const BuiltinResource& b)
{
    const int order = std::strcmp(a.name, b.name);
    return order != 0 ? order < 0 : a.classID < b.classID;
}
} // namespace

void BuiltinResourceManager::RegisterBuiltinResources()
{
    m_ResourceFilePath = kDefaultResourcesPath;
    m_AllowAll = true;
    // Clearing first lets a repeated call rebuild the table instead of doubling its rows.
    m_Resources.clear();
    PathNamePersistentManager* manager = GetPersistentManager();
    for (const BuiltinRow& row : kBuiltinRows)
    {
        // Without a persistent manager the rows are still added, but with ID 0, which GetResource
        // treats as not loadable until the table is registered again.
        const int32_t instanceID = manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(m_ResourceFilePath, row.localIdentifier) : 0;
        m_Resources.push_back(BuiltinResource{row.name, row.classID, row.localIdentifier, instanceID, row.userVisible});
    }
    std::sort(m_Resources.begin(), m_Resources.end(), &ResourceLess);
}

const BuiltinResource* BuiltinResourceManager::Find(int32_t classID, const char* name) const
{
    // ResourceLess looks at the name and the class only, so the other fields of the key are mere
    // fillers.
    const BuiltinResource key{name, classID, 0, 0, false};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    // lower_bound gives the first entry not less than the key, which may be a different resource,
    // so both parts are compared again.
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;
    // Points into m_Resources and is valid only until the table is rebuilt or cleared.
    return &*found;
}

int32_t BuiltinResourceManager::GetResourceInstanceID(int32_t classID, const char* name) const
{
    const BuiltinResource* resource = Find(classID, name);
    return resource != nullptr ? resource->instanceID : 0;
}

Object* BuiltinResourceManager::GetResource(int32_t classID, const char* name)
{
    // Until registration has set m_AllowAll, a name outside the short list is refused with null
    // and no logged error. The class plays no part in this test.
    if (!m_AllowAll &&
        std::none_of(std::begin(kAlwaysAllowed), std::end(kAlwaysAllowed), [name](const char* allowed) { return std::strcmp(allowed, name) == 0; }))
        return nullptr;
    const int32_t instanceID = GetResourceInstanceID(classID, name);
    Object* object = instanceID != 0 ? PPtr<Object>::FromInstanceID(instanceID).Get() : nullptr;
    // The object must be of the requested class or one derived from it. An absent row, a failed
    // load and an object of another class all end in the same error below.
    if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID))
        return object;
    ErrorString((std::string("The resource ") + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const BuiltinResource& resource : m_Resources)
    {
        // Goes by the instance IDs recorded at registration; a row whose ID gives no object is
        // passed over.
        Object* object = Object::IDToPointer(resource.instanceID);
        if (object == nullptr)
            continue;
        ObjectDestroyAndUnregister(object);
    }
    // Later lookups find nothing until RegisterBuiltinResources runs again. m_AllowAll stays set,
    // so GetResource then logs its error for every name.
    m_Resources.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Constructed on the first call with an empty table; RegisterBuiltinResources must run before
    // lookups can succeed.
    static BuiltinResourceManager manager;
    return manager;
}
