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
    explicit Services(ScriptingManager& manager) : m_Manager(manager) {}

    ScriptingClassPtr GetScriptingClassForClassID(int classID) override { return m_Manager.GetScriptingClassForClassID(classID); }
    int GetBaseClassID(int classID) override
    {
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
            if (ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, className))
                return klass;
        }
        return nullptr;
    }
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
        default:
            return nullptr;
        }
    }

private:
    ScriptingManager& m_Manager;
};

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CommonClasses(), m_Services(VELKO_NEW(Services, kMemScriptManager)(*this))
{
}

ScriptingManager::~ScriptingManager()
{
    SetAsEngineServices(false);
    for (auto& entry : m_Caches)
        entry.second->ForgetRegistry();
    VELKO_DELETE(m_Services, kMemScriptManager);
}

void ScriptingManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SetAsEngineServices(true);
}

void ScriptingManager::CleanupBeforeDestroy()
{
    SetAsEngineServices(false);
    Super::CleanupBeforeDestroy();
}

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
        if (klass != nullptr && DerivesFromEngineObject(klass))
            return klass;
    }
    return nullptr;
}
} // namespace

void ScriptingManager::RebuildClassIDMaps()
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(ClassID::Object, classIDs, false);
    int32_t largest = -1;
    for (int32_t classID : classIDs)
        largest = std::max(largest, classID);

    m_ClassIDToClass.assign(size_t(largest + 1 > 0 ? largest + 1 : 1), nullptr);
    m_ClassList.clear();

    for (int32_t classID : classIDs)
    {
        ScriptingClassPtr own = OwnScriptClassForClassID(classID);
        if (own != nullptr)
        {
            m_ClassIDToClass[size_t(classID)] = own;
            m_ClassList.emplace_back(own, classID);
            continue;
        }
        // A native-only class takes the script class of its nearest base.
        for (int32_t base = Object::GetSuperClassID(classID); base > 0; base = Object::GetSuperClassID(base))
        {
            if (ScriptingClassPtr inherited = OwnScriptClassForClassID(base))
            {
                m_ClassIDToClass[size_t(classID)] = inherited;
                break;
            }
        }
    }

    std::stable_sort(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_ClassList.erase(std::unique(m_ClassList.begin(), m_ClassList.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                      m_ClassList.end());
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int32_t classID) const
{
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

int32_t ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ClassList.begin(), m_ClassList.end(), klass,
                         [](const std::pair<ScriptingClassPtr, int32_t>& entry, ScriptingClassPtr key) { return entry.first < key; });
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
    auto found = m_Caches.find(keyHash);
    return found != m_Caches.end() ? found->second : nullptr;
}

void ScriptingManager::InsertCacheIfAbsent(uint32_t keyHash, TrellisScriptCache* cache)
{
    m_Caches.emplace(keyHash, cache);
}

void ScriptingManager::RemoveCache(uint32_t keyHash)
{
    m_Caches.erase(keyHash);
}

ScriptingManager* GetScriptingManagerPtr()
{
    return static_cast<ScriptingManager*>(GetManagerFromContext(ManagerContext::kTrellisManager));
}

ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    static const CommonScriptingClasses kNone = {};
    const ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses() : kNone;
}

// ---- Lookups by name -------------------------------------------------------

ScriptingClassPtr FindRequiredScriptingClass(const char* assembly, const char* nameSpace, const char* className)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assembly, nameSpace, className).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodByNames(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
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
const char* const kEngineAssembly = "VelkoEngine.dll";
const char* const kCoreAssembly = "mscorlib.dll";

ScriptingClassPtr EngineClass(const char* name, bool optional, const char* nameSpace = "VelkoEngine")
{
    return optional ? FindScriptingClass(kEngineAssembly, nameSpace, name) : FindRequiredScriptingClass(kEngineAssembly, nameSpace, name);
}

ScriptingClassPtr CoreClass(const char* nameSpace, const char* name)
{
    return FindRequiredScriptingClass(kCoreAssembly, nameSpace, name);
}

ScriptingMethodPtr EngineMethod(const char* className, const char* methodName, bool optional)
{
    return optional ? FindScriptingMethodByNames(kEngineAssembly, "VelkoEngine", className, methodName)
                    : FindRequiredScriptingMethod(kEngineAssembly, "VelkoEngine", className, methodName);
}
} // namespace

// Classes of areas this build does not have yet (cameras, render textures,
// networking, GUI, animation, loading) are looked up as optional, so their
// absence stays silent until those areas register them.
void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    const bool kRequired = false;
    const bool kOptional = true;
    classes.trellisBehaviour = EngineClass("TrellisBehaviour", kRequired);
    classes.component = EngineClass("Component", kRequired);
    classes.scriptableObject = EngineClass("ScriptableObject", kRequired);
    classes.camera = EngineClass("Camera", kOptional);
    classes.renderTexture = EngineClass("RenderTexture", kOptional);
    classes.waitForSeconds = EngineClass("WaitForSeconds", kRequired);
    classes.waitForFixedUpdate = EngineClass("WaitForFixedUpdate", kRequired);
    classes.waitForEndOfFrame = EngineClass("WaitForEndOfFrame", kRequired);
    classes.www = EngineClass("WWW", kOptional);
    classes.coroutine = EngineClass("Coroutine", kRequired);
    classes.collision = EngineClass("Collision", kOptional);
    classes.collision2D = EngineClass("Collision2D", kOptional);
    classes.engineObject = EngineClass("Object", kRequired);
    classes.bitStream = EngineClass("BitStream", kOptional);
    classes.networkMessageInfo = EngineClass("NetworkMessageInfo", kOptional);
    classes.asyncOperation = EngineClass("AsyncOperation", kOptional);
    classes.imageEffectOpaque = EngineClass("ImageEffectOpaque", kOptional);
    classes.imageEffectTransformsToLDR = EngineClass("ImageEffectTransformsToLDR", kOptional);

    classes.iEnumerator = CoreClass("System.Collections", "IEnumerator");
    classes.systemObject = CoreClass("System", "Object");
    classes.systemString = CoreClass("System", "String");
    classes.int_32 = CoreClass("System", "Int32");
    classes.floatSingle = CoreClass("System", "Single");
    classes.floatDouble = CoreClass("System", "Double");
    classes.boolean = CoreClass("System", "Boolean");

    classes.setupCoroutineInvokeMember = EngineMethod("SetupCoroutine", "InvokeMember", kRequired);
    classes.extractStackTrace = EngineMethod("StackTraceUtility", "ExtractStackTrace", kOptional);
    classes.extractStringFromExceptionInternal = EngineMethod("StackTraceUtility", "ExtractStringFromExceptionInternal", kOptional);
    classes.postprocessStacktrace = EngineMethod("StackTraceUtility", "PostprocessStacktrace", kOptional);
    classes.iEnumeratorMoveNext = FindRequiredScriptingMethod(kCoreAssembly, "System.Collections", "IEnumerator", "MoveNext");
    classes.iEnumeratorGetCurrent = FindRequiredScriptingMethod(kCoreAssembly, "System.Collections", "IEnumerator", "get_Current");
    classes.beginGUI = EngineMethod("GUIUtility", "BeginGUI", kOptional);
    classes.endGUI = EngineMethod("GUIUtility", "EndGUI", kOptional);
    classes.setProjectFolder = EngineMethod("StackTraceUtility", "SetProjectFolder", kOptional);
    classes.floatSingleArray = classes.floatSingle != nullptr ? Trellis::GetArrayClass(classes.floatSingle) : nullptr;
    classes.animator = EngineClass("Animator", kOptional);
    classes.animatorStateInfo = EngineClass("AnimatorStateInfo", kOptional);
    classes.sharedBetweenAnimatorsAttribute = EngineClass("SharedBetweenAnimatorsAttribute", kRequired);
    classes.stateMachineBehaviour = EngineClass("StateMachineBehaviour", kRequired);
    // The attribute helper belongs to the scripting API, which a build of the
    // bridge alone does not have.
    classes.getRequiredComponents = EngineMethod("AttributeHelperEngine", "GetRequiredComponents", kOptional);
    classes.getParentTypeDisallowingMultipleInclusion =
        EngineMethod("AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kOptional);
}

namespace
{
// A static helper taking the class's reflection type; exceptions are logged.
ScriptingObjectPtr CallWithSystemType(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    return invocation.InvokeDefault();
}
} // namespace

ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass)
{
    return static_cast<ScriptingArrayPtr>(CallWithSystemType(GetCommonScriptingClasses().getRequiredComponents, klass));
}

ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr klass)
{
    return ScriptingClassFromSystemType(CallWithSystemType(GetCommonScriptingClasses().getParentTypeDisallowingMultipleInclusion, klass));
}
