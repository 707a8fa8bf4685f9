/*
 * Keeps the tables that link native engine classes to script classes and hands them to the
 * scripting backend. The manager owns a small adapter object, installed as the backend's engine
 * services on awake and withdrawn before destruction, whose answers come from the manager's maps
 * and common-class table or from the loaded script images. One rebuild fills two structures: an
 * array from class ID to script class, and a list sorted by class pointer for the way back. A
 * separate static table of names drives the filling of the common classes and methods, which the
 * helpers at the end then call. The images have to be loaded before either filling step, since
 * both search them by name, and until then the lookups answer null or -1.
 */
#include "Runtime/Simulation/Scripting/ScriptingManager.h"

#include <algorithm>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

// The manager as the backend's view of the class maps and common methods.
class ScriptingManager::Services : public ScriptingEngineServices
{
public:
    // Only stores the reference. That matters because the manager creates this object inside its
    // own constructor, so nothing may be called on the manager here.
    explicit Services(ScriptingManager& manager) : m_Manager(manager) {}

    // Answers from the table of the last rebuild, so it gives null for a negative ID, an ID past
    // the end, or a class with no script counterpart.
    ScriptingClassPtr GetScriptingClassForClassID(int classID) override { return m_Manager.GetScriptingClassForClassID(classID); }
    int GetBaseClassID(int classID) override
    {
        // A negative result means there is no base class, and the backend is given 0 for that. A
        // super class ID of -1 becomes 0, while 0 and positive IDs pass through unchanged.
        const int32_t base = Object::GetSuperClassID(classID);
        return base < 0 ? 0 : base;
    }
    // Looks the image up anew on each call instead of caching it, under the same name the class-ID
    // maps use, so both work on the same engine image.
    ScriptingImagePtr GetFirstAssemblyImage() override { return Trellis::FindImage(kEngineImageName); }
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) override
    {
        (void)assemblyName;
        // The core library first, then every image in load order.
        for (Trellis::ScriptImage* image : Trellis::GetImages())
        {
            // The assembly name does not narrow the search. If two images hold a class with the
            // same namespace and name, the one that comes earlier in the image list wins and the
            // later one cannot be reached from here.
            if (ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, className))
                return klass;
        }
        // A miss is silent at this level. Reporting is left to the callers that need the class.
        return nullptr;
    }
    // Reads the common-class table at the time of the call, so a method filled in later is seen
    // without reinstalling the services. Before the table is filled every case yields null.
    ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which) override
    {
        const CommonScriptingClasses& common = m_Manager.GetCommonClasses();
        switch (which)
        {
        case kCommonMethodExtractStringFromExceptionInternal:
            return common.extractStringFromExceptionInternal;
        case kCommonMethodPostprocessStacktrace:
            return common.postprocessStacktrace;
        case kCommonMethodSetProjectFolder:
            return common.setProjectFolder;
        case kCommonMethodApplicationCallLogCallback:
            return common.applicationCallLogCallback;
        // An unknown value gives the same null as a known method that was not found, so the caller
        // needs just one test.
        default:
            return nullptr;
        }
    }

private:
    // A reference is enough because the manager owns this object and deletes it in its destructor,
    // so the adapter does not outlive what it points to.
    ScriptingManager& m_Manager;
};

// The empty initializer of the common classes sets every pointer in the table to null, which is
// what makes the null tests valid before the table is filled. The services object is created here
// but not installed. That waits for AwakeAfterLoad, so a manager that is constructed but never
// awakened leaves the backend's current services alone.
ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CommonClasses(), m_Services(VELKO_NEW(Services, kMemScriptManager)(*this))
{
}

// The order matters: the backend lets go of the services first, then the caches let go of this
// registry, and only then is the services object freed. Freeing it earlier would leave the backend
// holding a dangling pointer.
ScriptingManager::~ScriptingManager()
{
    // Repeats the removal for a manager destroyed without CleanupBeforeDestroy. After a cleanup it
    // does nothing, because the installed pointer no longer matches.
    SetAsEngineServices(false);
    // The caches are not deleted here, since the registry holds plain pointers and does not own
    // them, so they may outlive the manager. ForgetRegistry must not call back into RemoveCache:
    // that would erase the map entry this loop is standing on.
    for (auto& entry : m_Caches)
        entry.second->ForgetRegistry();
    VELKO_DELETE(m_Services, kMemScriptManager);
}

void ScriptingManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class finishes its own awake step before the backend can reach this manager through
    // the services.
    Super::AwakeAfterLoad(mode);
    SetAsEngineServices(true);
}

void ScriptingManager::CleanupBeforeDestroy()
{
    // The reverse of the awake order: the backend is cut off first, so it cannot ask a manager
    // whose base part is already cleaned up.
    SetAsEngineServices(false);
    Super::CleanupBeforeDestroy();
}

// Installing and removing are not symmetric. Installing replaces whatever services are set, while
// removing clears them only if they are this manager's own.
void ScriptingManager::SetAsEngineServices(bool installed)
{
    // Suppose one manager is installed, a second one then takes its place, and the first is
    // destroyed afterwards. The pointer comparison fails for the first, so the second stays
    // installed. An unconditional reset would leave the backend without services in that case.
    if (installed)
        SetScriptingEngineServices(m_Services);
    else if (GetScriptingEngineServices() == m_Services)
        SetScriptingEngineServices(nullptr);
}

namespace
{
// Tells real engine-object classes from script classes that merely share a native class's name.
bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    // If the wrapper class is not known yet, every class is refused. A map rebuild run that early
    // would therefore finish normally but with nothing but null entries, so the wrapper class has
    // to be available first.
    ScriptingClassPtr engineObject = GetScriptingObjectWrapperClass();
    return klass != nullptr && engineObject != nullptr && klass->IsSubclassOf(engineObject);
}

// The engine image's class of the native class's name, in "VelkoEngine" or
// "VelkoEngine.Audio", when it stands for engine objects.
ScriptingClassPtr OwnScriptClassForClassID(int32_t classID)
{
    const ScriptingImagePtr image = Trellis::FindImage(kEngineImageName);
    // Without the engine image no native class has a script class of its own, and the rebuild
    // leaves all its entries null.
    if (image == nullptr)
        return nullptr;
    const char* name = Object::ClassIDToString(classID).c_str();
    // The order is a priority: the second namespace is searched only when the first gave no
    // suitable class.
    for (const char* nameSpace : {"VelkoEngine", "VelkoEngine.Audio"})
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, name);
        // A class of the right name that does not derive from the engine object is skipped, and
        // the search goes on to the next namespace. Accepting it would let an unrelated value type
        // or helper stand for a native object.
        if (klass != nullptr && DerivesFromEngineObject(klass))
            return klass;
    }
    return nullptr;
}
} // namespace

// Starts both structures from scratch, so it can be run again after the set of classes or images
// changes. Each native class is handled once: with a script class of its own it enters the table
// and the list, otherwise it may borrow an ancestor's class and enters the table alone. The list
// is sorted at the end, and ClassIDForScriptingClass gives reliable answers only after that.
void ScriptingManager::RebuildClassIDMaps()
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(ClassID::Object, classIDs, false);
    // Starts below every valid ID, so an empty set of native classes is still recognizable after
    // the loop.
    int32_t largest = -1;
    for (int32_t classID : classIDs)
        largest = std::max(largest, classID);

    // The table is indexed directly by class ID, so it needs one slot more than the largest ID.
    // With IDs 1, 4 and 20 it gets 21 slots, 0 to 20, and those without a class stay null. With no
    // classes at all the largest is still -1, and one null slot is made. Using assign also wipes
    // the entries of an earlier rebuild.
    m_ClassIDToClass.assign(size_t(largest + 1 > 0 ? largest + 1 : 1), nullptr);
    m_ClassList.clear();

    for (int32_t classID : classIDs)
    {
        // The search goes by the native class's name, so the pairing needs no registration beyond
        // giving both classes the same name.
        ScriptingClassPtr own = OwnScriptClassForClassID(classID);
        if (own != nullptr)
        {
            // The index is within bounds because the table was sized from the same ID list. It
            // relies on registered IDs not being negative, as the cast would turn a negative one
            // into a huge index.
            m_ClassIDToClass[size_t(classID)] = own;
            // Only a class's own script class goes into the reverse list. This keeps the way back
            // unambiguous: the script class leads to the native class it is named after, not to
            // one that borrowed it.
            m_ClassList.emplace_back(own, classID);
            continue;
        }
        // A native-only class takes the script class of its nearest base.
        for (int32_t base = Object::GetSuperClassID(classID); base > 0; base = Object::GetSuperClassID(base))
        {
            // The ancestor is looked up by name again rather than read from the table, because the
            // IDs may come in any order and the ancestor's slot may not be filled yet. For a chain
            // 30, 12, 5 where only 5 has a script class, 12 misses and 5 hits, so slot 30 gets the
            // class of 5. The walk ends at an ID of 0 or below, and if nothing was found the slot
            // stays null.
            if (ScriptingClassPtr inherited = OwnScriptClassForClassID(base))
            {
                // Written to the table but deliberately not to the list. Otherwise the inherited
                // script class could translate back to this derived native class instead of its
                // own.
                m_ClassIDToClass[size_t(classID)] = inherited;
                // Stopping at the first hit picks the nearest ancestor. Going on would overwrite
                // it with a more general class.
                break;
            }
        }
    }

    // Sorting by class pointer is what allows the binary search in ClassIDForScriptingClass. The
    // order depends on addresses and means nothing beyond that. The stable sort keeps entries of
    // the same script class in the order they were collected, which decides the survivor of the
    // next step.
    std::stable_sort(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Leaves one ID per script class, the one collected first. Entries (0x20, 7), (0x10, 3),
    // (0x20, 9) sort to (0x10, 3), (0x20, 7), (0x20, 9), and the last is dropped. std::unique
    // compares neighbours only, so it has to follow the sort.
    m_ClassList.erase(std::unique(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                      m_ClassList.end());
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int32_t classID) const
{
    // The sign is tested before the cast to an unsigned size. Before the first rebuild the table
    // is empty, so every ID fails the second test and gives null.
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

// The inverse of the table lookup, but only for script classes that match a native class by name.
// Turning an ID into a class and back can therefore give a different ID: a native-only class comes
// back as the ancestor whose script class it uses.
int32_t ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ClassList.begin(), m_ClassList.end(), klass,
                         [](const std::pair<ScriptingClassPtr, int32_t>& entry, ScriptingClassPtr key) { return entry.first < key; });
    // lower_bound returns the first entry not less than the key, which may be a different class.
    // With entries at 0x10 and 0x20, a search for 0x18 lands on 0x20, and only the equality test
    // turns that into a miss. A null class is a miss too, as the list holds no null entries.
    if (found == m_ClassList.end() || found->first != klass)
        return -1;
    return found->second;
}

ScriptingObjectPtr ScriptingManager::NewObjectOrNull(ScriptingClassPtr klass) const
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

// Entries are found by the hash alone and the cache's contents are not compared, so telling apart
// two keys with the same hash is up to the caller. The returned pointer remains the registry's
// shared entry, not a new object.
TrellisScriptCache* ScriptingManager::FindCache(uint32_t keyHash) const
{
    auto found = m_Caches.find(keyHash);
    return found != m_Caches.end() ? found->second : nullptr;
}

void ScriptingManager::InsertCacheIfAbsent(uint32_t keyHash, TrellisScriptCache* cache)
{
    // When the hash is already present, emplace leaves the old entry in place and the given cache
    // is not registered. Nothing reports this, so a caller that must know which cache is shared
    // has to ask FindCache. Ownership does not pass to the registry in either case.
    m_Caches.emplace(keyHash, cache);
}

void ScriptingManager::RemoveCache(uint32_t keyHash)
{
    // Removes whatever entry the hash has, without checking which cache it points to, and does not
    // delete the cache. An absent hash is no error.
    m_Caches.erase(keyHash);
}

ScriptingManager* GetScriptingManagerPtr()
{
    // The cast is unchecked, so this slot must hold a ScriptingManager or a class derived from it.
    // A null slot stays null through the cast.
    return static_cast<ScriptingManager*>(GetManagerFromContext(ManagerContext::kTrellisManager));
}

// For code that runs only while the manager exists, because the pointer is dereferenced without a
// test. Code that may run earlier or later has to use GetScriptingManagerPtr and test the result.
ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    // Static because the function returns a reference, which must stay valid after the return. The
    // empty braces make every member null, so callers can read a member and test it without first
    // asking whether a manager exists.
    static const CommonScriptingClasses kNone = {};
    const ScriptingManager* manager = GetScriptingManagerPtr();
    // Refers to the manager's live table rather than a copy. A caller that keeps the reference
    // sees later fills, but must not use it after the manager is destroyed.
    return manager != nullptr ? manager->GetCommonClasses() : kNone;
}

// ---- Lookups by name -------------------------------------------------------

ScriptingClassPtr FindRequiredScriptingClass(const char* assembly, const char* nameSpace, const char* className)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // A miss is only logged and null is still returned, so startup goes on and the caller must
    // cope with the missing class. The assembly appears in the message although it may have played
    // no part in the search.
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assembly, nameSpace, className).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodByNames(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // A missing class and a missing method both end in null here, without a message. Callers that
    // need to tell them apart have to look up the class themselves.
    return klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1) : nullptr;
}

ScriptingMethodPtr FindRequiredScriptingMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethodByNames(assembly, nameSpace, className, methodName);
    // Because the lookup before it is silent, a missing class produces this one message and not a
    // second one about the type. Without IEnumerator, for example, the log says "Unable to find
    // method MoveNext in [mscorlib.dll]System.Collections.IEnumerator".
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className).c_str());
    return method;
}

namespace
{
// Names for the optional column of the table below, where a bare true or false would be hard to
// read. Required means that a miss is logged, not that startup stops.
constexpr bool kRequired = false;
constexpr bool kOptional = true;
// Required by name, but not part of this system's script library: the engine
// reaches these through its own hooks (the GUI, camera and display calls) or
// never uses them, so their absence is not reported at every start.
constexpr bool kNotProvided = true;

// One lookup: a class, or with a method name a method of that class. The
// class is searched by its namespace and name alone; the assembly only names
// it in the error of a required one.
struct CommonLookup
{
    // Passed to every finder, so it must be filled in even for optional rows, where no message
    // would show it.
    const char* assembly;
    const char* nameSpace;
    const char* className;
    // Null in the rows that fetch a class. It is not what selects the kind of lookup: the member
    // pointers below do that.
    const char* methodName;
    // Affects only whether a miss is logged. The target member is set to null on a miss either
    // way.
    bool optional;
    // Pointers to members let one loop write into differently named fields. Each row must set
    // exactly one of the two: this one is tested first, so a row with both would never store its
    // method, and a row with neither would write through a null member pointer.
    ScriptingClassPtr CommonScriptingClasses::*klass;
    ScriptingMethodPtr CommonScriptingClasses::*method;
};

// In lookup order, which is the order of the errors at start.
const CommonLookup kCommonLookups[] = {
    {"VelkoEngine.dll", "VelkoEngine", "TrellisBehaviour", nullptr, kRequired, &CommonScriptingClasses::trellisBehaviour, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Component", nullptr, kRequired, &CommonScriptingClasses::component, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ScriptableObject", nullptr, kRequired, &CommonScriptingClasses::scriptableObject, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Vector2", nullptr, kRequired, &CommonScriptingClasses::vector2, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Vector3", nullptr, kRequired, &CommonScriptingClasses::vector3, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Vector4", nullptr, kRequired, &CommonScriptingClasses::vector4, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Rect", nullptr, kRequired, &CommonScriptingClasses::rect, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "RectOffset", nullptr, kRequired, &CommonScriptingClasses::rectOffset, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Quaternion", nullptr, kRequired, &CommonScriptingClasses::quaternion, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Matrix4x4", nullptr, kRequired, &CommonScriptingClasses::matrix4x4, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Bounds", nullptr, kRequired, &CommonScriptingClasses::bounds, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Resolution", nullptr, kRequired, &CommonScriptingClasses::resolution, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Particle", nullptr, kRequired, &CommonScriptingClasses::particle, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Color", nullptr, kRequired, &CommonScriptingClasses::color, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Color32", nullptr, kRequired, &CommonScriptingClasses::color32, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.Rendering", "SphericalHarmonicsL2", nullptr, kRequired, &CommonScriptingClasses::sphericalHarmonicsL2,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "RaycastHit", nullptr, kOptional, &CommonScriptingClasses::raycastHit, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "RaycastHit2D", nullptr, kOptional, &CommonScriptingClasses::raycastHit2D, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimationState", nullptr, kOptional, &CommonScriptingClasses::animationState, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Collider", nullptr, kOptional, &CommonScriptingClasses::collider, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Camera", nullptr, kRequired, &CommonScriptingClasses::camera, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "RenderTexture", nullptr, kRequired, &CommonScriptingClasses::renderTexture, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "LayerMask", nullptr, kRequired, &CommonScriptingClasses::layerMask, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "WaitForSeconds", nullptr, kRequired, &CommonScriptingClasses::waitForSeconds, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "WaitForFixedUpdate", nullptr, kRequired, &CommonScriptingClasses::waitForFixedUpdate, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "WaitForEndOfFrame", nullptr, kRequired, &CommonScriptingClasses::waitForEndOfFrame, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "CharacterInfo", nullptr, kRequired, &CommonScriptingClasses::characterInfo, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Font", "InvokeTextureRebuilt_Internal", kRequired, nullptr,
     &CommonScriptingClasses::fontInvokeTextureRebuilt},
    {"VelkoEngine.dll", "VelkoEngine", "WWW", nullptr, kOptional, &CommonScriptingClasses::www, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Mesh", nullptr, kOptional, &CommonScriptingClasses::mesh, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "LOD", nullptr, kOptional, &CommonScriptingClasses::lod, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Coroutine", nullptr, kRequired, &CommonScriptingClasses::coroutine, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Collision", nullptr, kOptional, &CommonScriptingClasses::collision, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ContactPoint", nullptr, kOptional, &CommonScriptingClasses::contactPoint, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ControllerColliderHit", nullptr, kOptional, &CommonScriptingClasses::controllerColliderHit,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Collision2D", nullptr, kOptional, &CommonScriptingClasses::collision2D, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ContactPoint2D", nullptr, kOptional, &CommonScriptingClasses::contactPoint2D, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ClothSphereColliderPair", nullptr, kOptional, &CommonScriptingClasses::clothSphereColliderPair,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Object", nullptr, kRequired, &CommonScriptingClasses::engineObject, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Event", nullptr, kRequired, &CommonScriptingClasses::event, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "SerializeField", nullptr, kRequired, &CommonScriptingClasses::serializeField, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "SerializePrivateVariables", nullptr, kRequired, &CommonScriptingClasses::serializePrivateVariables,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "FormerlySerializedAsAttribute", nullptr, kOptional,
     &CommonScriptingClasses::formerlySerializedAsAttribute, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", nullptr, kRequired,
     &CommonScriptingClasses::iSerializationCallbackReceiver, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", kRequired, nullptr,
     &CommonScriptingClasses::onBeforeSerialize},
    {"VelkoEngine.dll", "VelkoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", kRequired, nullptr,
     &CommonScriptingClasses::onAfterDeserialize},
    {"VelkoEngine.dll", "VelkoEngine", "RPC", nullptr, kOptional, &CommonScriptingClasses::rpc, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "HostData", nullptr, kOptional, &CommonScriptingClasses::hostData, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "BitStream", nullptr, kOptional, &CommonScriptingClasses::bitStream, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "NetworkPlayer", nullptr, kOptional, &CommonScriptingClasses::networkPlayer, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "NetworkViewID", nullptr, kOptional, &CommonScriptingClasses::networkViewID, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "NetworkMessageInfo", nullptr, kOptional, &CommonScriptingClasses::networkMessageInfo, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "GUIStyle", nullptr, kRequired, &CommonScriptingClasses::guiStyle, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "TextGenerator", nullptr, kRequired, &CommonScriptingClasses::textGenerator, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimationCurve", nullptr, kRequired, &CommonScriptingClasses::animationCurve, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "BoneWeight", nullptr, kRequired, &CommonScriptingClasses::boneWeight, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Terrain", nullptr, kOptional, &CommonScriptingClasses::terrain, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "DetailPrototype", nullptr, kOptional, &CommonScriptingClasses::detailPrototype, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "TreePrototype", nullptr, kOptional, &CommonScriptingClasses::treePrototype, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "TreeInstance", nullptr, kOptional, &CommonScriptingClasses::treeInstance, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "SplatPrototype", nullptr, kOptional, &CommonScriptingClasses::splatPrototype, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimationEvent", nullptr, kRequired, &CommonScriptingClasses::animationEvent, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AssetBundleRequest", nullptr, kRequired, &CommonScriptingClasses::assetBundleRequest, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AsyncOperation", nullptr, kRequired, &CommonScriptingClasses::asyncOperation, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ResourceRequest", nullptr, kRequired, &CommonScriptingClasses::resourceRequest, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AssetBundleCreateRequest", nullptr, kRequired, &CommonScriptingClasses::assetBundleCreateRequest,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "CacheIndex", nullptr, kNotProvided, &CommonScriptingClasses::cacheIndex, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "CachedFile", nullptr, kOptional, &CommonScriptingClasses::cachedFile, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Keyframe", nullptr, kRequired, &CommonScriptingClasses::keyframe, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Event", nullptr, kRequired, &CommonScriptingClasses::eventSecond, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ImageEffectOpaque", nullptr, kOptional, &CommonScriptingClasses::imageEffectOpaque, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.Rendering", "CommandBuffer", nullptr, kOptional, &CommonScriptingClasses::commandBuffer, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.Rendering", "GraphicsDeviceType", nullptr, kOptional, &CommonScriptingClasses::graphicsDeviceType,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ImageEffectTransformsToLDR", nullptr, kOptional,
     &CommonScriptingClasses::imageEffectTransformsToLDR, nullptr},
    {"mscorlib.dll", "System.Collections", "IEnumerator", nullptr, kRequired, &CommonScriptingClasses::iEnumerator, nullptr},
    {"mscorlib.dll", "System", "Object", nullptr, kRequired, &CommonScriptingClasses::systemObject, nullptr},
    {"mscorlib.dll", "System", "String", nullptr, kRequired, &CommonScriptingClasses::systemString, nullptr},
    {"mscorlib.dll", "System", "Int32", nullptr, kRequired, &CommonScriptingClasses::int_32, nullptr},
    {"mscorlib.dll", "System", "Single", nullptr, kRequired, &CommonScriptingClasses::floatSingle, nullptr},
    {"mscorlib.dll", "System", "Double", nullptr, kRequired, &CommonScriptingClasses::floatDouble, nullptr},
    {"mscorlib.dll", "System", "Byte", nullptr, kRequired, &CommonScriptingClasses::byte, nullptr},
    {"mscorlib.dll", "System", "IntPtr", nullptr, kRequired, &CommonScriptingClasses::intPtr, nullptr},
    {"mscorlib.dll", "System", "UInt16", nullptr, kRequired, &CommonScriptingClasses::uInt16, nullptr},
    {"mscorlib.dll", "System", "UInt32", nullptr, kRequired, &CommonScriptingClasses::uInt32, nullptr},
    {"mscorlib.dll", "System", "Int16", nullptr, kRequired, &CommonScriptingClasses::int16, nullptr},
    {"mscorlib.dll", "System", "Int64", nullptr, kRequired, &CommonScriptingClasses::int64, nullptr},
    {"mscorlib.dll", "System", "Boolean", nullptr, kRequired, &CommonScriptingClasses::boolean, nullptr},
    {"mscorlib.dll", "System", "MulticastDelegate", nullptr, kNotProvided, &CommonScriptingClasses::multicastDelegate, nullptr},
    {"mscorlib.dll", "System.Collections", "Hashtable", nullptr, kRequired, &CommonScriptingClasses::hashtable, nullptr},
    {"mscorlib.dll", "System.Collections", "ArrayList", nullptr, kRequired, &CommonScriptingClasses::arrayList, nullptr},
    {"mscorlib.dll", "System.Collections", "IList", nullptr, kNotProvided, &CommonScriptingClasses::iList, nullptr},
    {"mscorlib.dll", "System.Collections", "IDictionary", nullptr, kNotProvided, &CommonScriptingClasses::iDictionary, nullptr},
    {"mscorlib.dll", "System", "DateTime", nullptr, kRequired, &CommonScriptingClasses::dateTime, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "GetRequiredComponents", kRequired, nullptr,
     &CommonScriptingClasses::getRequiredComponents},
    {"VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kRequired, nullptr,
     &CommonScriptingClasses::getParentTypeDisallowingMultipleInclusion},
    {"VelkoEngine.dll", "VelkoEngine", "SetupCoroutine", "InvokeMember", kRequired, nullptr,
     &CommonScriptingClasses::setupCoroutineInvokeMember},
    {"VelkoEngine.dll", "VelkoEngine", "SetupCoroutine", "InvokeStatic", kRequired, nullptr,
     &CommonScriptingClasses::setupCoroutineInvokeStatic},
    {"VelkoEngine.dll", "VelkoEngine", "AttributeHelperEngine", "CheckIsEditorScript", kRequired, nullptr,
     &CommonScriptingClasses::checkIsEditorScript},
    {"VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "ExtractStackTrace", kRequired, nullptr,
     &CommonScriptingClasses::extractStackTrace},
    {"VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", kRequired, nullptr,
     &CommonScriptingClasses::extractStringFromExceptionInternal},
    {"VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "PostprocessStacktrace", kRequired, nullptr,
     &CommonScriptingClasses::postprocessStacktrace},
    {"mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext", kRequired, nullptr, &CommonScriptingClasses::iEnumeratorMoveNext},
    {"VelkoEngine.dll", "VelkoEngine", "Application", "CallLogCallback", kRequired, nullptr,
     &CommonScriptingClasses::applicationCallLogCallback},
    {"mscorlib.dll", "System.Collections", "IEnumerator", "get_Current", kRequired, nullptr,
     &CommonScriptingClasses::iEnumeratorGetCurrent},
    {"mscorlib.dll", "System", "IDisposable", "Dispose", kNotProvided, nullptr, &CommonScriptingClasses::iDisposableDispose},
    {"VelkoEngine.dll", "VelkoEngine", "GUIUtility", "BeginGUI", kNotProvided, nullptr, &CommonScriptingClasses::beginGUI},
    {"VelkoEngine.dll", "VelkoEngine", "GUIUtility", "EndGUI", kNotProvided, nullptr, &CommonScriptingClasses::endGUI},
    {"VelkoEngine.dll", "VelkoEngine", "GUI", "CallWindowDelegate", kNotProvided, nullptr, &CommonScriptingClasses::guiCallWindowDelegate},
    {"VelkoEngine.dll", "VelkoEngine", "Event", "Internal_MakeMasterEventCurrent", kNotProvided, nullptr,
     &CommonScriptingClasses::eventMakeMasterEventCurrent},
    {"VelkoEngine.dll", "VelkoEngine", "SendMouseEvents", "DoSendMouseEvents", kRequired, nullptr,
     &CommonScriptingClasses::doSendMouseEvents},
    {"VelkoEngine.dll", "VelkoEngine", "StackTraceUtility", "SetProjectFolder", kRequired, nullptr,
     &CommonScriptingClasses::setProjectFolder},
    {"mscorlib.dll", "System", "Enum", nullptr, kRequired, &CommonScriptingClasses::systemEnum, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AssemblyIsEditorAssembly", nullptr, kRequired, &CommonScriptingClasses::assemblyIsEditorAssembly,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Gradient", nullptr, kRequired, &CommonScriptingClasses::gradient, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "GradientColorKey", nullptr, kRequired, &CommonScriptingClasses::gradientColorKey, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "GradientAlphaKey", nullptr, kRequired, &CommonScriptingClasses::gradientAlphaKey, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "ProceduralPropertyDescription", nullptr, kOptional,
     &CommonScriptingClasses::proceduralPropertyDescription, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Animator", nullptr, kRequired, &CommonScriptingClasses::animator, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimatorStateInfo", nullptr, kRequired, &CommonScriptingClasses::animatorStateInfo, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimatorTransitionInfo", nullptr, kRequired, &CommonScriptingClasses::animatorTransitionInfo,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "AnimatorClipInfo", nullptr, kRequired, &CommonScriptingClasses::animatorClipInfo, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "SkeletonBone", nullptr, kRequired, &CommonScriptingClasses::skeletonBone, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "HumanBone", nullptr, kRequired, &CommonScriptingClasses::humanBone, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "SharedBetweenAnimatorsAttribute", nullptr, kRequired,
     &CommonScriptingClasses::sharedBetweenAnimatorsAttribute, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "StateMachineBehaviour", nullptr, kRequired, &CommonScriptingClasses::stateMachineBehaviour,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "UIVertex", nullptr, kRequired, &CommonScriptingClasses::uiVertex, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "UICharInfo", nullptr, kRequired, &CommonScriptingClasses::uiCharInfo, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "UILineInfo", nullptr, kRequired, &CommonScriptingClasses::uiLineInfo, nullptr},
    {"VelkoEngine.Networking.dll", "VelkoEngine.Networking", "NetworkIdentity", "VelnetStaticUpdate", kOptional, nullptr,
     &CommonScriptingClasses::velnetStaticUpdate},
    {"VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, kRequired,
     &CommonScriptingClasses::gameCenterPlatform, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr, kRequired,
     &CommonScriptingClasses::gcAchievementData, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, kRequired,
     &CommonScriptingClasses::gcAchievementDescriptionData, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr, kRequired, &CommonScriptingClasses::gcScoreData,
     nullptr},
    {"VelkoEngine.dll", "VelkoEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr, kRequired,
     &CommonScriptingClasses::gcUserProfileData, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "WebCamDevice", nullptr, kOptional, &CommonScriptingClasses::webCamDevice, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Display", nullptr, kRequired, &CommonScriptingClasses::display, nullptr},
    {"VelkoEngine.dll", "VelkoEngine", "Display", "RecreateDisplayList", kNotProvided, nullptr,
     &CommonScriptingClasses::displayRecreateDisplayList},
    {"VelkoEngine.dll", "VelkoEngine", "Display", "FireDisplaysUpdated", kRequired, nullptr,
     &CommonScriptingClasses::displayFireDisplaysUpdated},
    {"VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPreCull", kNotProvided, nullptr, &CommonScriptingClasses::cameraFireOnPreCull},
    {"VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPreRender", kNotProvided, nullptr, &CommonScriptingClasses::cameraFireOnPreRender},
    {"VelkoEngine.dll", "VelkoEngine", "Camera", "FireOnPostRender", kNotProvided, nullptr,
     &CommonScriptingClasses::cameraFireOnPostRender},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", nullptr, kOptional, &CommonScriptingClasses::adBannerView, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "ADInterstitialAd", nullptr, kOptional, &CommonScriptingClasses::adInterstitialAd, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", "FireBannerWasClicked", kOptional, nullptr,
     &CommonScriptingClasses::adBannerWasClicked},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView", "FireBannerWasLoaded", kOptional, nullptr,
     &CommonScriptingClasses::adBannerWasLoaded},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", kOptional, nullptr,
     &CommonScriptingClasses::adInterstitialWasLoaded},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "LocalNotification", nullptr, kOptional, &CommonScriptingClasses::localNotification, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.iOS", "RemoteNotification", nullptr, kOptional, &CommonScriptingClasses::remoteNotification, nullptr},
    {"VelkoEngine.dll", "VelkoEngine.Rendering", "ReflectionProbeBlendInfo", nullptr, kNotProvided,
     &CommonScriptingClasses::reflectionProbeBlendInfo, nullptr},
};
} // namespace

// Overwrites every member that has a row, including with null on a miss, so a second run leaves no
// stale pointers from the first. The Event class has two rows and is stored in two members, so its
// absence would be logged twice. Two further members have no row and are derived after the loop.
void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    for (const CommonLookup& lookup : kCommonLookups)
    {
        // Chooses by target first, then by the optional flag. The RaycastHit row has a class
        // target and is optional, so a miss quietly stores null. The Font row has only a method
        // target and is required, so a miss stores null and logs an error.
        if (lookup.klass != nullptr)
            classes.*lookup.klass = lookup.optional ? FindScriptingClass(lookup.assembly, lookup.nameSpace, lookup.className)
                                                    : FindRequiredScriptingClass(lookup.assembly, lookup.nameSpace, lookup.className);
        else
            classes.*lookup.method =
                lookup.optional ? FindScriptingMethodByNames(lookup.assembly, lookup.nameSpace, lookup.className, lookup.methodName)
                                : FindRequiredScriptingMethod(lookup.assembly, lookup.nameSpace, lookup.className, lookup.methodName);
    }
    // Has to come after the loop, because it is taken from the engine's Object class found there.
    // If that class is missing the image stays null as well.
    classes.engineImage = classes.engineObject != nullptr ? ScriptingClassGetImage(classes.engineObject) : nullptr;
    // The array class is built from its element class instead of being searched by name, so it too
    // depends on the loop having run, and is null when the Single class was not found.
    classes.floatSingleArray = classes.floatSingle != nullptr ? Trellis::GetArrayClass(classes.floatSingle) : nullptr;
}

namespace
{
// A static helper taking the class's reflection type; exceptions are logged.
ScriptingObjectPtr CallWithSystemType(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    // Covers both a helper method missing from the table and a null class, which lets the callers
    // below pass their arguments on unchecked. Null thus means "no answer" for several different
    // reasons.
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    // The script helper expects a reflection type object as its argument, so the native class
    // pointer is converted first.
    invocation.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    return invocation.InvokeDefault();
}
} // namespace

ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass)
{
    // The cast is unchecked and relies on the script helper returning an array. If its return type
    // changes, this line has to change with it. A null result stays null.
    return static_cast<ScriptingArrayPtr>(CallWithSystemType(GetCommonScriptingClasses().getRequiredComponents, klass));
}

ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr klass)
{
    // The result is a reflection type object and is turned back into a class pointer. A null
    // result is passed along without a test, so ScriptingClassFromSystemType has to accept null.
    return ScriptingClassFromSystemType(CallWithSystemType(GetCommonScriptingClasses().getParentTypeDisallowingMultipleInclusion, klass));
}

void InvokeNetworkStaticUpdate()
{
    // Comes from an optional row of the table, so a missing networking assembly is not logged at
    // start. Without a manager the all-null table is read instead, which ends in the same quiet
    // return.
    ScriptingMethodPtr method = GetCommonScriptingClasses().velnetStaticUpdate;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The method is called without arguments and its result is dropped.
    invocation.InvokeDefault();
}
