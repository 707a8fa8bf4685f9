/*
 * Links native class IDs with script classes and gives the rest of the engine one place to find
 * the script classes and methods it needs. ScriptingManager holds the class maps, the table of
 * common classes and a registry of script caches; its nested Services object presents the first
 * two to the scripting backend while the manager is loaded. RebuildClassIDMaps has to run before
 * the map queries can give answers, and again when the set of classes changes.
 * FillCommonScriptingClasses fills a table by name, and the helpers at the end invoke methods out
 * of the manager's table, doing nothing when an entry is null.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/TrellisScriptCache.h"

// The manager as the backend's view of the class maps and common methods.
class ScriptingManager::Services : public ScriptingEngineServices
{
public:
    // Keeps a reference and no copy, so the backend sees later changes to the maps and the common
    // table. The manager owns this object and deletes it in its destructor, so the reference does
    // not outlive its target.
    explicit Services(ScriptingManager& manager) : m_Manager(manager) {}

    ScriptingClassPtr GetScriptingClassForClassID(int classID) override { return m_Manager.GetScriptingClassForClassID(classID); }
    int GetBaseClassID(int classID) override
    {
        // A class without a base yields a negative ID, which is turned into 0: -1 becomes 0, while
        // 8 stays 8. A loop that climbs through this function can therefore stop at 0.
        const int32_t base = Object::GetSuperClassID(classID);
        return base < 0 ? 0 : base;
    }
    ScriptingImagePtr GetFirstAssemblyImage() override { return Trellis::FindImage(kEngineImageName); }
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) override
    {
        (void)assemblyName;
        // The core library first, then every image in load order.
        for (Trellis::ScriptImage* image : Trellis::GetImages())
        {
            // The first match ends the search, so when two images hold a class of the same
            // namespace and name, the one loaded earlier hides the other. The assembly name passed
            // in cannot be used to reach the hidden one.
            if (ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, className))
                return klass;
        }
        return nullptr;
    }
    ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which) override
    {
        // The table is read anew on each call, so a method found by a later fill is picked up. A
        // null result can mean an unknown request, a table that has not been filled or an optional
        // method that was not found.
        const CommonScriptingClasses& common = m_Manager.GetCommonClasses();
        switch (which)
        {
        case kCommonMethodExtractStringFromExceptionInternal:
            return common.extractStringFromExceptionInternal;
        case kCommonMethodPostprocessStacktrace:
            return common.postprocessStacktrace;
        case kCommonMethodSetProjectFolder:
            return common.setProjectFolder;
        default:
            return nullptr;
        }
    }

private:
    ScriptingManager& m_Manager;
};

// The common table starts out empty, with its entries null until it is filled. Services receives
// *this while the manager is still under construction, which works because its constructor only
// stores the reference. The backend does not see the object yet; that waits for AwakeAfterLoad.
ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CommonClasses(), m_Services(VELKO_NEW(Services, kMemScriptManager)(*this))
{
}

ScriptingManager::~ScriptingManager()
{
    // The backend must let go of m_Services before it is deleted below, or it would be left with a
    // dangling pointer. The call is repeated here for a manager destroyed without
    // CleanupBeforeDestroy; after a normal clean-up it finds nothing to withdraw.
    SetAsEngineServices(false);
    // The caches are told that the registry is going away but are not deleted, so their lifetime
    // is managed elsewhere. ForgetRegistry must not call RemoveCache, since erasing the current
    // entry would invalidate the iterator of this loop.
    for (auto& entry : m_Caches)
        entry.second->ForgetRegistry();
    VELKO_DELETE(m_Services, kMemScriptManager);
}

void ScriptingManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Installed only after the base class has finished loading, and withdrawn before the base
    // class cleans up, so the backend reaches this manager just between those two points.
    SetAsEngineServices(true);
}

void ScriptingManager::CleanupBeforeDestroy()
{
    SetAsEngineServices(false);
    Super::CleanupBeforeDestroy();
}

// Installing replaces whatever services were set before, but withdrawing acts only if the current
// ones are still this manager's. If manager A is installed, then B, and A is destroyed afterwards,
// the pointers differ and B's services stay in place.
void ScriptingManager::SetAsEngineServices(bool installed)
{
    if (installed)
        SetScriptingEngineServices(m_Services);
    else if (GetScriptingEngineServices() == m_Services)
        SetScriptingEngineServices(nullptr);
}

namespace
{
bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    ScriptingClassPtr engineObject = GetScriptingObjectWrapperClass();
    // With no engine base class registered the answer is false for every class, so no native class
    // gets a script class and the maps hold nothing but null entries.
    return klass != nullptr && engineObject != nullptr && klass->IsSubclassOf(engineObject);
}

// The engine image's class of the native class's name, in "VelkoEngine" or
// "VelkoEngine.Audio", when it stands for engine objects.
ScriptingClassPtr OwnScriptClassForClassID(int32_t classID)
{
    const ScriptingImagePtr image = Trellis::FindImage(kEngineImageName);
    if (image == nullptr)
        return nullptr;
    const char* name = Object::ClassIDToString(classID).c_str();
    for (const char* nameSpace : {"VelkoEngine", "VelkoEngine.Audio"})
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, name);
        // Finding the name is not enough: a script class may share it with a native class without
        // wrapping engine objects. Such a class is passed over and the search moves on to the next
        // namespace. When both namespaces have a fitting class, \"VelkoEngine\" wins because it is
        // tried first.
        if (klass != nullptr && DerivesFromEngineObject(klass))
            return klass;
    }
    return nullptr;
}
} // namespace

// Builds two tables from the registered native classes. m_ClassIDToClass is indexed directly by
// class ID and answers with the class's own script class or an inherited one. m_ClassList goes the
// other way, sorted by class pointer for binary search. Both are replaced as a whole, so nothing
// from an earlier run remains.
void ScriptingManager::RebuildClassIDMaps()
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(ClassID::Object, classIDs, false);
    int32_t largest = -1;
    for (int32_t classID : classIDs)
        largest = std::max(largest, classID);

    // The vector needs one slot more than the largest ID: IDs 1, 4 and 114 give 115 slots, with
    // null in the gaps. With no classes at all, largest stays -1 and one null slot is made.
    m_ClassIDToClass.assign(size_t(largest + 1 > 0 ? largest + 1 : 1), nullptr);
    m_ClassList.clear();

    for (int32_t classID : classIDs)
    {
        ScriptingClassPtr own = OwnScriptClassForClassID(classID);
        if (own != nullptr)
        {
            m_ClassIDToClass[size_t(classID)] = own;
            // Only a class's own script class enters the reverse list. Inherited ones are left
            // out, as otherwise a script class would lead back to several native classes, and the
            // search could answer with a derived class instead of the one that bears its name.
            m_ClassList.emplace_back(own, classID);
            continue;
        }
        // A native-only class takes the script class of its nearest base.
        for (int32_t base = Object::GetSuperClassID(classID); base > 0; base = Object::GetSuperClassID(base))
        {
            // The climb ends at the first base that has a script class. If class 200 and its base
            // 150 have none but 150's base 8 does, slot 200 receives the script class of 8. A base
            // ID of 0 or below ends the loop without being tried, and the slot then stays null.
            if (ScriptingClassPtr inherited = OwnScriptClassForClassID(base))
            {
                m_ClassIDToClass[size_t(classID)] = inherited;
                break;
            }
        }
    }

    // Equal pointers must become neighbours for std::unique, which keeps the first of each run.
    // The sort is stable, so that first one is the ID met earliest in classIDs: (P,20), (Q,5),
    // (P,30) with P below Q sorts to (P,20), (P,30), (Q,5) and shrinks to (P,20), (Q,5). The order
    // must match the comparison in ClassIDForScriptingClass.
    std::stable_sort(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_ClassList.erase(std::unique(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                      m_ClassList.end());
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int32_t classID) const
{
    // IDs outside the table are answered with null, as are IDs in its gaps and classes for which
    // no script class was found. A caller cannot tell these cases apart.
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

int32_t ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ClassList.begin(), m_ClassList.end(), klass,
                         [](const std::pair<ScriptingClassPtr, int32_t>& entry, ScriptingClassPtr key) { return entry.first < key; });
    // lower_bound gives the first entry not below the key, which may belong to another class, so
    // equality is tested as well. The parents of klass are not searched: a script class that
    // merely derives from a listed one gives -1, and so does null, which is never listed.
    if (found == m_ClassList.end() || found->first != klass)
        return -1;
    return found->second;
}

ScriptingObjectPtr ScriptingManager::NewObjectOrNull(ScriptingClassPtr klass) const
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

TrellisScriptCache* ScriptingManager::FindCache(uint32_t keyHash) const
{
    // The registry knows only the hash, so keys with the same hash share one entry.
    auto found = m_Caches.find(keyHash);
    return found != m_Caches.end() ? found->second : nullptr;
}

void ScriptingManager::InsertCacheIfAbsent(uint32_t keyHash, TrellisScriptCache* cache)
{
    // emplace leaves an existing entry alone: with cache A under hash 7, inserting B under 7
    // changes nothing and reports nothing. A caller that needs to know which cache is registered
    // has to ask FindCache.
    m_Caches.emplace(keyHash, cache);
}

void ScriptingManager::RemoveCache(uint32_t keyHash)
{
    // Drops the entry only, not the cache object it points to. A hash that is not registered is
    // ignored.
    m_Caches.erase(keyHash);
}

ScriptingManager* GetScriptingManagerPtr()
{
    // The cast is unchecked, so whatever is placed in the kTrellisManager slot must be a
    // ScriptingManager. Code that may run without the manager should use this form and test for
    // null.
    return static_cast<ScriptingManager*>(GetManagerFromContext(ManagerContext::kTrellisManager));
}

ScriptingManager& GetScriptingManager()
{
    // Dereferences without a test, so it may be called only while the manager is in its slot.
    return *GetScriptingManagerPtr();
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    // Without a manager the caller gets a table of null entries, so it needs to test only the
    // entry it wants and not the manager too. The table is static because the function returns a
    // reference to it.
    static const CommonScriptingClasses kNone = {};
    const ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses() : kNone;
}

// ---- Lookups by name -------------------------------------------------------

ScriptingClassPtr FindRequiredScriptingClass(const char* assembly, const char* nameSpace, const char* className)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // A missing class is logged but does not stop the caller, which still receives null and has to
    // cope with it.
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assembly, nameSpace, className).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodByNames(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // A missing class and a missing method both give null without a message.
    // FindRequiredScriptingMethod builds on this, so its error names the method even when the
    // class was what could not be found.
    return klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1) : nullptr;
}

ScriptingMethodPtr FindRequiredScriptingMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethodByNames(assembly, nameSpace, className, methodName);
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className).c_str());
    return method;
}

namespace
{
// The class is searched by its namespace and name alone; the assembly only
// names it in the error of a required one.
ScriptingClassPtr Lookup(const char* assembly, const char* nameSpace, const char* name, bool optional)
{
    return optional ? FindScriptingClass(assembly, nameSpace, name) : FindRequiredScriptingClass(assembly, nameSpace, name);
}

ScriptingMethodPtr LookupMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName, bool optional)
{
    return optional ? FindScriptingMethodByNames(assembly, nameSpace, className, methodName)
                    : FindRequiredScriptingMethod(assembly, nameSpace, className, methodName);
}
} // namespace

// The bridge's own classes and the core library classes it calls are
// required; those of the other areas, and core library classes the
// runtime's class library may lack, are looked up as optional, so that a
// program without an area (a test of the bridge alone) stays silent.
void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    // The flag of Lookup and LookupMethod asks whether the entry is optional, so required is
    // false. Either way a failed lookup leaves the entry null and the filling goes on; the choice
    // only decides whether an error is logged.
    const bool kRequired = false;
    const bool kOptional = true;
    classes.trellisBehaviour = Lookup("VelkoEngine.dll", "VelkoEngine", "TrellisBehaviour", kRequired);
    classes.component = Lookup("VelkoEngine.dll", "VelkoEngine", "Component", kRequired);
    classes.scriptableObject = Lookup("VelkoEngine.dll", "VelkoEngine", "ScriptableObject", kRequired);
    classes.vector2 = Lookup("VelkoEngine.dll", "VelkoEngine", "Vector2", kOptional);
    classes.vector3 = Lookup("VelkoEngine.dll", "VelkoEngine", "Vector3", kOptional);
    classes.vector4 = Lookup("VelkoEngine.dll", "VelkoEngine", "Vector4", kOptional);
    classes.rect = Lookup("VelkoEngine.dll", "VelkoEngine", "Rect", kOptional);
    classes.rectOffset = Lookup("VelkoEngine.dll", "VelkoEngine", "RectOffset", kOptional);
    classes.quaternion = Lookup("VelkoEngine.dll", "VelkoEngine", "Quaternion", kOptional);
    classes.matrix4x4 = Lookup("VelkoEngine.dll", "VelkoEngine", "Matrix4x4", kOptional);
    classes.bounds = Lookup("VelkoEngine.dll", "VelkoEngine", "Bounds", kOptional);
    classes.resolution = Lookup("VelkoEngine.dll", "VelkoEngine", "Resolution", kOptional);
    classes.particle = Lookup("VelkoEngine.dll", "VelkoEngine", "Particle", kOptional);
    classes.color = Lookup("VelkoEngine.dll", "VelkoEngine", "Color", kOptional);
    classes.color32 = Lookup("VelkoEngine.dll", "VelkoEngine", "Color32", kOptional);
    classes.sphericalHarmonicsL2 = Lookup("VelkoEngine.dll", "VelkoEngine.Rendering", "SphericalHarmonicsL2", kOptional);
    classes.raycastHit = Lookup("VelkoEngine.dll", "VelkoEngine", "RaycastHit", kOptional);
    classes.raycastHit2D = Lookup("VelkoEngine.dll", "VelkoEngine", "RaycastHit2D", kOptional);
    classes.animationState = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimationState", kOptional);
    classes.collider = Lookup("VelkoEngine.dll", "VelkoEngine", "Collider", kOptional);
    classes.camera = Lookup("VelkoEngine.dll", "VelkoEngine", "Camera", kOptional);
    classes.renderTexture = Lookup("VelkoEngine.dll", "VelkoEngine", "RenderTexture", kOptional);
    classes.layerMask = Lookup("VelkoEngine.dll", "VelkoEngine", "LayerMask", kOptional);
    classes.waitForSeconds = Lookup("VelkoEngine.dll", "VelkoEngine", "WaitForSeconds", kRequired);
    classes.waitForFixedUpdate = Lookup("VelkoEngine.dll", "VelkoEngine", "WaitForFixedUpdate", kRequired);
    classes.waitForEndOfFrame = Lookup("VelkoEngine.dll", "VelkoEngine", "WaitForEndOfFrame", kRequired);
    classes.characterInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "CharacterInfo", kOptional);
    classes.fontInvokeTextureRebuilt = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Font", "InvokeTextureRebuilt_Internal", kOptional);
    classes.www = Lookup("VelkoEngine.dll", "VelkoEngine", "WWW", kOptional);
    classes.mesh = Lookup("VelkoEngine.dll", "VelkoEngine", "Mesh", kOptional);
    classes.lod = Lookup("VelkoEngine.dll", "VelkoEngine", "LOD", kOptional);
    classes.coroutine = Lookup("VelkoEngine.dll", "VelkoEngine", "Coroutine", kRequired);
    classes.collision = Lookup("VelkoEngine.dll", "VelkoEngine", "Collision", kOptional);
    classes.contactPoint = Lookup("VelkoEngine.dll", "VelkoEngine", "ContactPoint", kOptional);
    classes.controllerColliderHit = Lookup("VelkoEngine.dll", "VelkoEngine", "ControllerColliderHit", kOptional);
    classes.collision2D = Lookup("VelkoEngine.dll", "VelkoEngine", "Collision2D", kOptional);
    classes.contactPoint2D = Lookup("VelkoEngine.dll", "VelkoEngine", "ContactPoint2D", kOptional);
    classes.clothSphereColliderPair = Lookup("VelkoEngine.dll", "VelkoEngine", "ClothSphereColliderPair", kOptional);
    classes.engineObject = Lookup("VelkoEngine.dll", "VelkoEngine", "Object", kRequired);
    classes.event = Lookup("VelkoEngine.dll", "VelkoEngine", "Event", kOptional);
    classes.serializeField = Lookup("VelkoEngine.dll", "VelkoEngine", "SerializeField", kRequired);
    classes.serializePrivateVariables = Lookup("VelkoEngine.dll", "VelkoEngine", "SerializePrivateVariables", kRequired);
    classes.formerlySerializedAsAttribute = Lookup("VelkoEngine.dll", "VelkoEngine", "FormerlySerializedAsAttribute", kOptional);
    // Derived from engineObject, so it has to follow that lookup. The null test matters although
    // the class is required, since a failed required lookup does not end the function.
    classes.engineImage = classes.engineObject != nullptr ? ScriptingClassGetImage(classes.engineObject) : nullptr;
    classes.iSerializationCallbackReceiver = Lookup("VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", kRequired);
    // These two methods are looked up on the interface itself and not on a class that implements
    // it, so one entry serves for every implementing class.
    classes.onBeforeSerialize = LookupMethod("VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", kRequired);
    classes.onAfterDeserialize = LookupMethod("VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", kRequired);
    classes.rpc = Lookup("VelkoEngine.dll", "VelkoEngine", "RPC", kOptional);
    classes.hostData = Lookup("VelkoEngine.dll", "VelkoEngine", "HostData", kOptional);
    classes.bitStream = Lookup("VelkoEngine.dll", "VelkoEngine", "BitStream", kOptional);
    classes.networkPlayer = Lookup("VelkoEngine.dll", "VelkoEngine", "NetworkPlayer", kOptional);
    classes.networkViewID = Lookup("VelkoEngine.dll", "VelkoEngine", "NetworkViewID", kOptional);
    classes.networkMessageInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "NetworkMessageInfo", kOptional);
    classes.guiStyle = Lookup("VelkoEngine.dll", "VelkoEngine", "GUIStyle", kOptional);
    classes.textGenerator = Lookup("VelkoEngine.dll", "VelkoEngine", "TextGenerator", kOptional);
    classes.animationCurve = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimationCurve", kOptional);
    classes.boneWeight = Lookup("VelkoEngine.dll", "VelkoEngine", "BoneWeight", kOptional);
    classes.terrain = Lookup("VelkoEngine.dll", "VelkoEngine", "Terrain", kOptional);
    classes.detailPrototype = Lookup("VelkoEngine.dll", "VelkoEngine", "DetailPrototype", kOptional);
    classes.treePrototype = Lookup("VelkoEngine.dll", "VelkoEngine", "TreePrototype", kOptional);
    classes.treeInstance = Lookup("VelkoEngine.dll", "VelkoEngine", "TreeInstance", kOptional);
    classes.splatPrototype = Lookup("VelkoEngine.dll", "VelkoEngine", "SplatPrototype", kOptional);
    classes.animationEvent = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimationEvent", kOptional);
    classes.assetBundleRequest = Lookup("VelkoEngine.dll", "VelkoEngine", "AssetBundleRequest", kOptional);
    classes.asyncOperation = Lookup("VelkoEngine.dll", "VelkoEngine", "AsyncOperation", kOptional);
    classes.resourceRequest = Lookup("VelkoEngine.dll", "VelkoEngine", "ResourceRequest", kOptional);
    classes.assetBundleCreateRequest = Lookup("VelkoEngine.dll", "VelkoEngine", "AssetBundleCreateRequest", kOptional);
    classes.cacheIndex = Lookup("VelkoEngine.dll", "VelkoEngine", "CacheIndex", kOptional);
    classes.cachedFile = Lookup("VelkoEngine.dll", "VelkoEngine", "CachedFile", kOptional);
    classes.keyframe = Lookup("VelkoEngine.dll", "VelkoEngine", "Keyframe", kOptional);
    // Repeats the lookup of classes.event, so both entries end up with the same class.
    classes.eventSecond = Lookup("VelkoEngine.dll", "VelkoEngine", "Event", kOptional);
    classes.imageEffectOpaque = Lookup("VelkoEngine.dll", "VelkoEngine", "ImageEffectOpaque", kOptional);
    classes.commandBuffer = Lookup("VelkoEngine.dll", "VelkoEngine.Rendering", "CommandBuffer", kOptional);
    classes.graphicsDeviceType = Lookup("VelkoEngine.dll", "VelkoEngine.Rendering", "GraphicsDeviceType", kOptional);
    classes.imageEffectTransformsToLDR = Lookup("VelkoEngine.dll", "VelkoEngine", "ImageEffectTransformsToLDR", kOptional);
    classes.iEnumerator = Lookup("mscorlib.dll", "System.Collections", "IEnumerator", kRequired);
    classes.systemObject = Lookup("mscorlib.dll", "System", "Object", kRequired);
    classes.systemString = Lookup("mscorlib.dll", "System", "String", kRequired);
    classes.int_32 = Lookup("mscorlib.dll", "System", "Int32", kRequired);
    classes.floatSingle = Lookup("mscorlib.dll", "System", "Single", kRequired);
    classes.floatDouble = Lookup("mscorlib.dll", "System", "Double", kRequired);
    classes.byte = Lookup("mscorlib.dll", "System", "Byte", kOptional);
    classes.intPtr = Lookup("mscorlib.dll", "System", "IntPtr", kOptional);
    classes.uInt16 = Lookup("mscorlib.dll", "System", "UInt16", kOptional);
    classes.uInt32 = Lookup("mscorlib.dll", "System", "UInt32", kOptional);
    classes.int16 = Lookup("mscorlib.dll", "System", "Int16", kOptional);
    classes.int64 = Lookup("mscorlib.dll", "System", "Int64", kOptional);
    classes.boolean = Lookup("mscorlib.dll", "System", "Boolean", kRequired);
    classes.multicastDelegate = Lookup("mscorlib.dll", "System", "MulticastDelegate", kOptional);
    classes.hashtable = Lookup("mscorlib.dll", "System.Collections", "Hashtable", kOptional);
    classes.arrayList = Lookup("mscorlib.dll", "System.Collections", "ArrayList", kOptional);
    classes.iList = Lookup("mscorlib.dll", "System.Collections", "IList", kOptional);
    classes.iDictionary = Lookup("mscorlib.dll", "System.Collections", "IDictionary", kOptional);
    classes.dateTime = Lookup("mscorlib.dll", "System", "DateTime", kOptional);
    classes.getRequiredComponents = LookupMethod("VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "GetRequiredComponents", kOptional);
    classes.getParentTypeDisallowingMultipleInclusion = LookupMethod("VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kOptional);
    classes.setupCoroutineInvokeMember = LookupMethod("VelkoEngine.dll", "VelkoEngine", "SetupCoroutine", "InvokeMember", kRequired);
    classes.setupCoroutineInvokeStatic = LookupMethod("VelkoEngine.dll", "VelkoEngine", "SetupCoroutine", "InvokeStatic", kOptional);
    classes.checkIsEditorScript = LookupMethod("VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "CheckIsEditorScript", kOptional);
    classes.extractStackTrace = LookupMethod("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "ExtractStackTrace", kOptional);
    // This method, postprocessStacktrace and setProjectFolder are the ones the backend can request
    // through Services::GetCommonMethod. They are optional, so the backend may be given null for
    // them.
    classes.extractStringFromExceptionInternal = LookupMethod("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", kOptional);
    classes.postprocessStacktrace = LookupMethod("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "PostprocessStacktrace", kOptional);
    classes.iEnumeratorMoveNext = LookupMethod("mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext", kRequired);
    classes.applicationCallLogCallback = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Application", "CallLogCallback", kOptional);
    // A property getter is an ordinary method with the prefix get_, which is why Current is looked
    // up under this name.
    classes.iEnumeratorGetCurrent = LookupMethod("mscorlib.dll", "System.Collections", "IEnumerator", "get_Current", kRequired);
    classes.iDisposableDispose = LookupMethod("mscorlib.dll", "System", "IDisposable", "Dispose", kOptional);
    classes.beginGUI = LookupMethod("VelkoEngine.dll", "VelkoEngine", "GUIUtility", "BeginGUI", kOptional);
    classes.endGUI = LookupMethod("VelkoEngine.dll", "VelkoEngine", "GUIUtility", "EndGUI", kOptional);
    classes.guiCallWindowDelegate = LookupMethod("VelkoEngine.dll", "VelkoEngine", "GUI", "CallWindowDelegate", kOptional);
    classes.eventMakeMasterEventCurrent = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Event", "Internal_MakeMasterEventCurrent", kOptional);
    classes.doSendMouseEvents = LookupMethod("VelkoEngine.dll", "VelkoEngine", "SendMouseEvents", "DoSendMouseEvents", kOptional);
    classes.setProjectFolder = LookupMethod("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "SetProjectFolder", kOptional);
    classes.systemEnum = Lookup("mscorlib.dll", "System", "Enum", kOptional);
    // The array class is made from its element class instead of being found by name, so
    // floatSingle must have been filled earlier.
    classes.floatSingleArray = classes.floatSingle != nullptr ? Trellis::GetArrayClass(classes.floatSingle) : nullptr;
    classes.assemblyIsEditorAssembly = Lookup("VelkoEngine.dll", "VelkoEngine", "AssemblyIsEditorAssembly", kOptional);
    classes.gradient = Lookup("VelkoEngine.dll", "VelkoEngine", "Gradient", kOptional);
    classes.gradientColorKey = Lookup("VelkoEngine.dll", "VelkoEngine", "GradientColorKey", kOptional);
    classes.gradientAlphaKey = Lookup("VelkoEngine.dll", "VelkoEngine", "GradientAlphaKey", kOptional);
    classes.proceduralPropertyDescription = Lookup("VelkoEngine.dll", "VelkoEngine", "ProceduralPropertyDescription", kOptional);
    classes.animator = Lookup("VelkoEngine.dll", "VelkoEngine", "Animator", kOptional);
    classes.animatorStateInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimatorStateInfo", kOptional);
    classes.animatorTransitionInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimatorTransitionInfo", kOptional);
    classes.animatorClipInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "AnimatorClipInfo", kOptional);
    classes.skeletonBone = Lookup("VelkoEngine.dll", "VelkoEngine", "SkeletonBone", kOptional);
    classes.humanBone = Lookup("VelkoEngine.dll", "VelkoEngine", "HumanBone", kOptional);
    classes.sharedBetweenAnimatorsAttribute = Lookup("VelkoEngine.dll", "VelkoEngine", "SharedBetweenAnimatorsAttribute", kRequired);
    classes.stateMachineBehaviour = Lookup("VelkoEngine.dll", "VelkoEngine", "StateMachineBehaviour", kRequired);
    classes.uiVertex = Lookup("VelkoEngine.dll", "VelkoEngine", "UIVertex", kOptional);
    classes.uiCharInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "UICharInfo", kOptional);
    classes.uiLineInfo = Lookup("VelkoEngine.dll", "VelkoEngine", "UILineInfo", kOptional);
    // Stays null in a program without the networking classes, and InvokeNetworkStaticUpdate then
    // does nothing.
    classes.velnetStaticUpdate = LookupMethod("VelkoEngine.Networking.dll", "VelkoEngine.Networking", "NetworkIdentity", "VelnetStaticUpdate", kOptional);
    classes.gameCenterPlatform = Lookup("VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", kOptional);
    classes.gcAchievementData = Lookup("VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcAchievementData", kOptional);
    classes.gcAchievementDescriptionData = Lookup("VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", kOptional);
    classes.gcScoreData = Lookup("VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcScoreData", kOptional);
    classes.gcUserProfileData = Lookup("VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcUserProfileData", kOptional);
    classes.webCamDevice = Lookup("VelkoEngine.dll", "VelkoEngine", "WebCamDevice", kOptional);
    classes.display = Lookup("VelkoEngine.dll", "VelkoEngine", "Display", kOptional);
    classes.displayRecreateDisplayList = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Display", "RecreateDisplayList", kOptional);
    classes.displayFireDisplaysUpdated = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Display", "FireDisplaysUpdated", kOptional);
    classes.cameraFireOnPreCull = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPreCull", kOptional);
    classes.cameraFireOnPreRender = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPreRender", kOptional);
    classes.cameraFireOnPostRender = LookupMethod("VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPostRender", kOptional);
    classes.adBannerView = Lookup("VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", kOptional);
    classes.adInterstitialAd = Lookup("VelkoEngine.dll", "VelkoEngine.iOS", "ADInterstitialAd", kOptional);
    classes.adBannerWasClicked = LookupMethod("VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", "FireBannerWasClicked", kOptional);
    classes.adBannerWasLoaded = LookupMethod("VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", "FireBannerWasLoaded", kOptional);
    classes.adInterstitialWasLoaded = LookupMethod("VelkoEngine.dll", "VelkoEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", kOptional);
    classes.localNotification = Lookup("VelkoEngine.dll", "VelkoEngine.iOS", "LocalNotification", kOptional);
    classes.remoteNotification = Lookup("VelkoEngine.dll", "VelkoEngine.iOS", "RemoteNotification", kOptional);
    classes.reflectionProbeBlendInfo = Lookup("VelkoEngine.dll", "VelkoEngine.Rendering", "ReflectionProbeBlendInfo", kOptional);
}

namespace
{
// A static helper taking the class's reflection type; exceptions are logged.
ScriptingObjectPtr CallWithSystemType(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    // A null method is an expected case here, as both callers pass optional entries of the common
    // table. They then get null, just as they do for a null class.
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    // The script helper expects a System.Type object as its argument, so the class is converted to
    // its reflection object before it is added.
    invocation.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    return invocation.InvokeDefault();
}
} // namespace

ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass)
{
    // The cast to an array is unchecked and relies on the script method's declared return type.
    // Null means there is no answer, for instance because the helper method was not found.
    return static_cast<ScriptingArrayPtr>(CallWithSystemType(GetCommonScriptingClasses().getRequiredComponents, klass));
}

ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr klass)
{
    // The helper answers with a System.Type, which is turned back into a class. Its result may be
    // null and is passed on untested, so ScriptingClassFromSystemType has to accept null.
    return ScriptingClassFromSystemType(CallWithSystemType(GetCommonScriptingClasses().getParentTypeDisallowingMultipleInclusion, klass));
}

void InvokeNetworkStaticUpdate()
{
    ScriptingMethodPtr method = GetCommonScriptingClasses().velnetStaticUpdate;
    // The entry is looked up when the table is filled, so a call without networking costs no more
    // than this test.
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.InvokeDefault();
}
