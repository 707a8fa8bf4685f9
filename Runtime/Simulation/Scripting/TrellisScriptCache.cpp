/*
 * Works out which engine callbacks and messages a script class can receive, and shares the result
 * among the users of that class. Create looks for a listed cache under the hash of a text key; on
 * a miss Build sorts the class into a kind and fills one method table, the 28 fixed callbacks
 * first and then a slot per message ID. A method enters its slot only after its signature passes
 * the checks, so readers of the table need not repeat them. AddRef lists the cache with the
 * scripting manager, and the Release that leaves a single reference unlists and deletes it.
 */
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

#include <unordered_map>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Core/Hash/MurmurHash.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"

namespace
{
const char* const kCacheSourceName = "Runtime/Trellis/TrellisScriptCache";

// A logged entry names one object: the requester, which is the one a reader
// of the console can act on (the scripting manager is always the same).
void ReportCacheError(const std::string& message, Object* requester)
{
    ReportMessage(message.c_str(), 0, kCacheSourceName, 0, kErrorMode, requester != nullptr ? requester->GetInstanceID() : 0);
}

// Indexed by ScriptCallbackEntry, so the order must follow the enum. Start and Main stand twice,
// at 4 and 10 and at 5 and 11: the first pair takes only plain methods, the second takes
// coroutines too. Build uses each entry without a null test, so all 28 places need a name.
const char* const kCallbackNames[kMessageMethodsStart] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
    "OnStateEnter",
    "OnStateExit",
    "OnStateUpdate",
    "OnStateMove",
    "OnStateIK",
    "OnStateMachineEnter",
    "OnStateMachineExit",
};

ScriptingClassPtr ParamClass(ScriptingMethodPtr method, int index)
{
    return ScriptingClassFromType(ScriptingMethodGetParamType(method, index));
}

ScriptingClassPtr ReturnClass(ScriptingMethodPtr method)
{
    ScriptingTypePtr type = ScriptingMethodGetReturnType(method);
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

// The parameters must be exactly the expected classes or bases of them (or
// System.Object).
bool CheckParameters(ScriptingMethodPtr method, const std::vector<ScriptingClassPtr>& expected, ScriptingClassPtr klass, Object* requester)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const int count = ScriptingMethodGetParamCount(method);
    // Settled first, because the loop below indexes `expected` with the method's own parameter
    // positions.
    if (count != int(expected.size()))
    {
        const std::string head = FormatString("Script error (%s): %s.\n", ScriptingClassGetName(klass), ScriptingMethodGetName(method));
        ReportCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s", head.c_str(), int(expected.size()),
                                      "The function will be ignored."),
                         requester);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParamClass(method, i);
        ScriptingClassPtr wanted = expected[size_t(i)];
        // A handler may declare a base of the wanted class, but not a more derived one. For
        // OnAudioFilterRead, (object, int) passes and (float[], float) does not. Where `wanted` is
        // null, only a System.Object parameter passes.
        const bool ok = parameter != nullptr &&
                        (parameter == common.systemObject || (wanted != nullptr && ScriptingClassIsSubclassOf(wanted, parameter)));
        if (ok)
            continue;
        std::string message = FormatString("Script error(%s): %s.\n", ScriptingClassGetName(klass), ScriptingMethodGetName(method));
        message += "The function parameters have to be of type: ";
        for (size_t e = 0; e < expected.size(); ++e)
        {
            message += expected[e] != nullptr ? ScriptingClassGetName(expected[e]) : "";
            message += e + 1 < expected.size() ? " and " : ".";
        }
        message += "\nThe function will be ignored.";
        ReportCacheError(message, requester);
        return false;
    }
    return true;
}

// Whether a one-parameter handler fits the message's parameter; fills the
// expected type name for the message when it does not.
bool HandlerParameterFits(ScriptingClassPtr parameter, const MessageIdentifier& message, std::string& expectedName)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const int32_t code = message.parameterType;
    ScriptingClassPtr named = message.scriptParameterType != nullptr
                                  ? FindScriptingClass("VelkoEngine.dll", "VelkoEngine", message.scriptParameterType)
                                  : nullptr;

    // Set ahead of the tests, so it is also filled when the parameter class turns out null. A
    // script type name takes precedence over the numeric code.
    if (message.scriptParameterType != nullptr)
        expectedName = message.scriptParameterType;
    else if (code == kMessageParameterCollision2D)
        expectedName = "Collision2D";
    else if (code == kMessageParameterCollision)
        expectedName = "Collision";
    else if (code > 0 && code < kMessageParameterInt)
        expectedName = Object::ClassIDToString(code);

    if (parameter == nullptr)
        return false;
    if ((named != nullptr && parameter == named) || parameter == common.systemObject)
        return true;
    if (code == kMessageParameterCollision2D && parameter == common.collision2D && parameter != nullptr)
        return true;
    if (code == kMessageParameterCollision && parameter == common.collision && parameter != nullptr)
        return true;
    // Codes in this range are engine class IDs. The sent class must derive from the parameter's
    // class, so a handler can declare a base of what the message carries. A negative ID, as
    // without a scripting manager, falls through to the tests below.
    if (code > 0 && code < kMessageParameterInt)
    {
        const ScriptingManager* manager = GetScriptingManagerPtr();
        const int32_t parameterClassID = manager != nullptr ? manager->ClassIDForScriptingClass(parameter) : -1;
        if (parameterClassID >= 0 && Object::IsDerivedFrom(code, parameterClassID))
            return true;
    }
    if (code == kMessageParameterScriptObject)
        return true;
    // Value types have to match exactly: an int handler for a float message is rejected.
    return (code == kMessageParameterBool && parameter == common.boolean) || (code == kMessageParameterInt && parameter == common.int_32) ||
           (code == kMessageParameterFloat && parameter == common.floatSingle);
}

// A handler without parameters is accepted for any message, even one that carries a value. Each
// rejection logs one entry and makes Build leave the message's slot null.
bool ValidateMessageHandler(ScriptingMethodPtr method, const MessageIdentifier& message, Object* requester)
{
    const int count = ScriptingMethodGetParamCount(method);
    if (count == 0)
        return true;
    const std::string head = std::string("Script error: ") + message.name + "\n";
    if (count >= 2)
    {
        ReportCacheError(head + "The message must have 0 or 1 parameters.\nThe message will be ignored.", requester);
        return false;
    }
    if (message.parameterType == kMessageParameterNone)
    {
        ReportCacheError(head + "The message may not have any parameters.\nThe message will be ignored.", requester);
        return false;
    }
    std::string expectedName;
    if (HandlerParameterFits(ParamClass(method, 0), message, expectedName))
        return true;
    ReportCacheError(head + "This message parameter has to be of type: " + expectedName + "\nThe message will be ignored.", requester);
    return false;
}
} // namespace

const char* GetScriptCallbackName(int entry)
{
    return entry >= 0 && entry < kMessageMethodsStart ? kCallbackNames[entry] : nullptr;
}

TrellisScriptCache::TrellisScriptCache(ScriptingClassPtr klass, uint32_t keyHash) : m_Class(klass), m_KeyHash(keyHash) {}

std::string TrellisScriptCache::MakeKeyText(ScriptingClassPtr klass)
{
    // Failed class lookups all get this one key, and so can share one cache of kind
    // kScriptKindNoClass.
    if (klass == nullptr)
        return "ClassNotFound";
    // The image name keeps equally named classes of two assemblies apart: A.dll:Game:Enemy and
    // B.dll:Game:Enemy are different keys. Without an image the first part is empty, as in
    // :Game:Enemy.
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    return FormatString("%s:%s:%s", image != nullptr ? image->GetName() : "", ScriptingClassGetNamespace(klass),
                        ScriptingClassGetName(klass));
}

uint32_t TrellisScriptCache::HashKeyText(const std::string& text)
{
    return MurmurHash2(text.data(), static_cast<int32_t>(text.size()), kMurmurHashSeedScriptCache);
}

std::string TrellisScriptCache::GetScriptTypeMessage(int kind, const std::string& fullClassName)
{
    const char* name = fullClassName.empty() ? "Unknown" : fullClassName.c_str();
    switch (kind)
    {
    case kScriptKindNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    case kScriptKindWrongBase:
        return FormatString("The class named '%s' is not derived from TrellisBehaviour or ScriptableObject!", name);
    case kScriptKindClassMissing:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptKindAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptKindGeneric:
        return FormatString("The class named '%s' is generic. Generic TrellisBehaviours are not supported!", name);
    case kScriptKindNoClass:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}

// A new cache is not listed here but at its first AddRef; until then a second Create for the class
// builds another one. As `requester` is used only while building, signature errors are logged once
// per built cache and not for each behaviour that shares it.
TrellisScriptCache* TrellisScriptCache::Create(ScriptingClassPtr klass, Object* requester)
{
    const std::string key = MakeKeyText(klass);
    const uint32_t hash = HashKeyText(key);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager != nullptr)
    {
        // Two keys with one hash do not share: the second class gets a cache
        // of its own that stays out of the registry.
        TrellisScriptCache* existing = manager->FindCache(hash);
        if (existing != nullptr && MakeKeyText(existing->m_Class) == key)
            return existing;
    }
    // Starts with a count of 1, which is the registry's share and not the caller's. The memory
    // label must match the one Release deletes with.
    TrellisScriptCache* cache = VELKO_NEW(TrellisScriptCache, kMemScriptManager)(klass, hash);
    cache->Build(requester);
    return cache;
}

void TrellisScriptCache::Build(Object* requester)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingClassPtr klass = m_Class;
    // The order decides which kind wins: an abstract class derived from the behaviour base is
    // reported as abstract. The null test comes first because the others need a class.
    if (klass == nullptr)
        m_ScriptKind = kScriptKindNoClass;
    else if (ScriptingClassIsAbstract(klass))
        m_ScriptKind = kScriptKindAbstract;
    else if (ScriptingClassIsGeneric(klass))
        m_ScriptKind = kScriptKindGeneric;
    else if (common.trellisBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, common.trellisBehaviour))
        m_ScriptKind = kScriptKindBehaviour;
    else if (common.scriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, common.scriptableObject))
        m_ScriptKind = kScriptKindScriptableObject;
    else
        m_ScriptKind = kScriptKindWrongBase;
    // Error kinds keep an empty table, so GetMethod returns null for any entry, and the flags set
    // at the end stay false.
    if (m_ScriptKind < 0)
        return;

    const MessageHandler* messages = GetMessageHandlerPtr();
    const int messageCount = messages != nullptr ? messages->GetMessageCount() : 0;
    // One slot per message known at this moment: with 100 messages the table has 128 slots, and
    // message 5 sits in slot 33. The table never grows, so GetMethod returns null for message IDs
    // added later.
    m_Methods.assign(size_t(kMessageMethodsStart + messageCount), nullptr);

    // Instance methods by name: a derived class hides its bases, and within
    // a class the first declaration wins.
    std::unordered_map<std::string, ScriptingMethodPtr> byName;
    // Going from the class to its bases, emplace keeps the first method found for a name. The key
    // holds no signature: if Update(int) is declared ahead of Update(), only Update(int) gets
    // checked. The walk still indexes common.engineObject itself, but nothing above it.
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassGetParent(current))
    {
        for (ScriptingMethodPtr method : current->GetMethods())
        {
            if (ScriptingMethodIsInstance(method) && !method->IsOpenGeneric())
                byName.emplace(ScriptingMethodGetName(method), method);
        }
        if (current == common.engineObject)
            break;
    }
    auto indexed = [&](const char* name) -> ScriptingMethodPtr
    {
        auto found = byName.find(name);
        return found != byName.end() ? found->second : nullptr;
    };

    const char* className = ScriptingClassGetName(klass);
    for (int entry = 0; entry < kMessageMethodsStart; ++entry)
    {
        const char* name = kCallbackNames[entry];
        ScriptingMethodPtr method = nullptr;
        // State callbacks are searched class by class instead of through the index, stopping short
        // of the state machine base class. A callback that only this base declares therefore
        // leaves the slot null.
        if (entry >= kScriptOnStateEnter)
        {
            for (ScriptingClassPtr current = klass; current != nullptr && current != common.stateMachineBehaviour;
                 current = ScriptingClassGetParent(current))
            {
                if ((method = current->FindOwnMethod(name, -1)) != nullptr)
                    break;
            }
            if (method == nullptr)
                continue;
            // Entries 26 and 27, the state machine enter and exit, take two parameters; 21 to 25
            // also take the state info between them.
            const bool machine = entry >= kScriptOnStateEnter + 5;
            std::vector<ScriptingClassPtr> expected =
                machine ? std::vector<ScriptingClassPtr>{common.animator, common.int_32}
                        : std::vector<ScriptingClassPtr>{common.animator, common.animatorStateInfo, common.int_32};
            if (CheckParameters(method, expected, klass, requester))
                m_Methods[size_t(entry)] = method;
            continue;
        }

        method = indexed(name);
        if (method == nullptr)
            continue;
        std::vector<ScriptingClassPtr> expected;
        bool hasSignature = true;
        switch (entry)
        {
        case kScriptOnRenderImage:
            expected = {common.renderTexture, common.renderTexture};
            break;
        case kScriptOnSerializeNetworkView:
            // Two signatures are valid, and the method's own count picks one. A method with 0 or 3
            // parameters is measured against the longer form and logged as needing exactly 2.
            if (ScriptingMethodGetParamCount(method) == 1)
                expected = {common.bitStream};
            else
                expected = {common.bitStream, common.networkMessageInfo};
            break;
        case kScriptOnNetworkInstantiate:
            expected = {common.networkMessageInfo};
            break;
        case kScriptOnAudioFilterRead:
            expected = {common.floatSingleArray, common.int_32};
            break;
        default:
            hasSignature = false;
        }
        if (hasSignature)
        {
            if (CheckParameters(method, expected, klass, requester))
                m_Methods[size_t(entry)] = method;
            continue;
        }

        if (ScriptingMethodGetParamCount(method) != 0)
        {
            ReportCacheError(std::string("Script error (") + className + "): " + name + "() can not take parameters.", requester);
            continue;
        }
        const bool isCoroutine = common.iEnumerator != nullptr && ReturnClass(method) == common.iEnumerator;
        // A coroutine Start or Main belongs in slots 10 and 11 only, and slots 4 and 5 stay null
        // without a log entry. So `IEnumerator Start()` fills 10 alone, while `void Start()` fills
        // both 4 and 10. Other coroutines are logged and dropped.
        if (isCoroutine && entry != kScriptStart && entry != kScriptMain)
        {
            if (entry != kScriptStartPlain && entry != kScriptMainPlain)
                ReportCacheError(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.", requester);
            continue;
        }
        m_Methods[size_t(entry)] = method;
    }

    // Skipped messages keep their null slot, so that slot number minus kMessageMethodsStart is
    // still the message ID.
    for (int messageID = 0; messageID < messageCount; ++messageID)
    {
        const MessageIdentifier message = messages->GetMessage(messageID);
        if (!message.HasOption(MessageIdentifier::kSendToScripts))
            continue;
        ScriptingMethodPtr method = indexed(message.name);
        if (method != nullptr && ValidateMessageHandler(method, message, requester))
            m_Methods[size_t(kMessageMethodsStart + messageID)] = method;
    }

    // The script kind does not tell state machine behaviours apart, so they get a flag of their
    // own.
    m_IsStateMachineBehaviour = common.stateMachineBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, common.stateMachineBehaviour);
    m_SharedBetweenAnimators =
        common.sharedBetweenAnimatorsAttribute != nullptr && ScriptingClassHasAttribute(klass, common.sharedBetweenAnimatorsAttribute);
}

// Lists the cache at the first reference that finds its hash free. While another class holds that
// hash the cache stays unlisted, and later calls try again. m_Registry remembers the manager used,
// so that Release goes back to the same one.
void TrellisScriptCache::AddRef()
{
    m_RefCount.fetch_add(1);
    if (m_Registry != nullptr)
        return;
    if (ScriptingManager* manager = GetScriptingManagerPtr())
    {
        if (manager->FindCache(m_KeyHash) == nullptr)
        {
            manager->InsertCacheIfAbsent(m_KeyHash, this);
            m_Registry = manager;
        }
    }
}

void TrellisScriptCache::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that the last reference is
    // gone. No member may be touched after the delete.
    if (m_RefCount.fetch_sub(1) == 1)
    {
        DeleteWithLabel(this, kMemScriptManager);
        return;
    }
    // Only the registry's reference left: the registry lets go as well. A
    // cache that never entered the registry drops that reference itself.
    if (m_RefCount.load() != 1)
        return;
    // With two users, Create leaves 1, two AddRefs make 3 and two Releases bring back 1; the cache
    // is then unlisted, and the call at the end takes the count to 0 and deletes it. The
    // comparison with `this` avoids removing a different cache listed under the same hash.
    if (m_Registry != nullptr && m_Registry->FindCache(m_KeyHash) == this)
        m_Registry->RemoveCache(m_KeyHash);
    m_Registry = nullptr;
    Release();
}
