/*
 * Keeps the link between a script asset and its script class: the stored class, namespace and
 * assembly names are looked up in the runtime, and the result is held in a reference-counted
 * cache. Loading fills the names through Transfer, after which AwakeAfterLoad builds the cache.
 * Scripts made in code go through Init, which also enters their instance ID in a set owned by the
 * scripting manager. The searches at the end walk that set and clear out dead IDs as they go.
 */
#include "Runtime/Simulation/Scripting/TrellisScript.h"

#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
// The stored form of the properties hash: sixteen bytes.
struct PropertiesHash
{
    DECLARE_SERIALIZE(Hash128)
    uint8_t bytes[16];
};

template <class TransferFunction> void PropertiesHash::Transfer(TransferFunction& transfer)
{
    // The names are part of the stored form, one field for each byte, so changing them would break
    // reading by name.
    static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]", "bytes[4]",  "bytes[5]",
                                           "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]", "bytes[10]", "bytes[11]",
                                           "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(bytes[i], kNames[i]);
}
} // namespace

TrellisScript::TrellisScript(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}

TrellisScript::~TrellisScript() = default;

VELKO_IMPLEMENT_CLASS(TrellisScript)

template <class TransferFunction> void TrellisScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not stored with a script.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
    // The member is a plain byte array, so it travels through this local struct and is copied back
    // only when reading.
    PropertiesHash hash;
    std::memcpy(hash.bytes, m_PropertiesHash, sizeof(hash.bytes));
    transfer.Transfer(hash, "m_PropertiesHash");
    if constexpr (TransferFunction::IsReading())
        std::memcpy(m_PropertiesHash, hash.bytes, sizeof(hash.bytes));
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_Namespace, "m_Namespace");
    transfer.Transfer(m_AssemblyName, "m_AssemblyName");
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");

    // The first stored form named the assembly by an identifier.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The old identifier is mapped after the fields above have been transferred, so that the
        // mapped names replace whatever those transfers left in them.
        if (transfer.IsOldVersion(1))
        {
            std::string identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            MapOldAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TrellisScript)

void MapOldAssemblyIdentifier(const std::string& identifier, std::string& outAssemblyName, std::string& outNamespace)
{
    // The two special identifiers set both names. Any other one sets only the assembly and leaves
    // the namespace alone: "CSharp" becomes "Assembly - CSharp.dll".
    if (identifier == "Velko Engine Special")
    {
        outAssemblyName = "VelkoEngine.dll";
        outNamespace = "VelkoEngine";
    }
    else if (identifier == "Velko Editor Special")
    {
        outAssemblyName = "VelkoEditor.dll";
        outNamespace = "VelkoEditor";
    }
    else
    {
        outAssemblyName = "Assembly - " + identifier + ".dll";
    }
}

void TrellisScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // With the bit of value 2 set in the mode, the script keeps the cache it has.
    if ((int(mode) & 2) == 0)
        RebuildCache();
}

void TrellisScript::CleanupBeforeDestroy()
{
    // The cache was created with a pointer to this script, so the reference is given up before the
    // base class tears down.
    ReleaseCache();
    Super::CleanupBeforeDestroy();
}

void TrellisScript::ReleaseCache()
{
    // Clearing the pointer makes a second call do nothing, which matters because both RebuildCache
    // and the cleanup come through here.
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        m_Cache = nullptr;
    }
}

void TrellisScript::Init(const std::string& text, const std::string& className, const std::string& nameSpace,
                         const std::string& assemblyName, bool isEditorScript)
{
    TextAsset::SetScriptText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    std::memset(m_PropertiesHash, 0, sizeof(m_PropertiesHash));
    // Without a scripting manager the registration is skipped silently, and the script cannot be
    // found by the searches below. Init does not build the cache itself.
    TrellisScriptManager::RegisterRuntimeScript(*this);
}

TrellisScript* TrellisScript::CreateForClass(ScriptingClassPtr klass)
{
    TrellisScript* script = static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    if (script == nullptr)
        return nullptr;
    ScriptingImagePtr image = klass != nullptr ? ScriptingClassGetImage(klass) : nullptr;
    // The image name gets the ending that stored assembly names carry: "Game" becomes "Game.dll".
    // A null class leaves all three names empty.
    std::string assembly = image != nullptr ? std::string(image->GetName()) + ".dll" : std::string();
    script->Init(std::string(), klass != nullptr ? ScriptingClassGetName(klass) : "",
                 klass != nullptr ? ScriptingClassGetNamespace(klass) : "", assembly, false);
    // Has to follow Init, because a cache rebuild looks the class up by the names stored there.
    script->AwakeAfterLoad(kAwakeCreatedFromCode);
    return script;
}

void TrellisScript::RebuildCache()
{
    ScriptingClassPtr klass = FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    ReleaseCache();
    // A class that was not found still gets a cache, created with a null class. The reference
    // taken on the next line is the one ReleaseCache gives back.
    m_Cache = TrellisScriptCache::Create(klass, this);
    m_Cache->AddRef();
}

ScriptingClassPtr TrellisScript::GetClass() const
{
    return m_Cache != nullptr ? m_Cache->GetClass() : nullptr;
}

int TrellisScript::GetScriptTypeCode() const
{
    // -1 stands for a script that has no cache yet.
    return m_Cache != nullptr ? m_Cache->GetScriptKind() : -1;
}

std::string TrellisScript::GetScriptFullClassName() const
{
    // "Game" and "Player" give "Game.Player"; an empty namespace gives "Player" without a leading
    // dot.
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

// ---- The runtime scripts ---------------------------------------------------------

namespace
{
// The first live asset of the set that the predicate accepts; the walk
// drops the IDs of assets that are gone.
template <class Predicate> TrellisScript* FindLiveRuntimeScript(Predicate predicate)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingManager::RuntimeScriptSet& ids = manager->GetRuntimeScripts();
    TrellisScript* found = nullptr;
    // The walk goes on after a match so that dead IDs are removed from the whole set. The
    // predicate is no longer called once something is found.
    for (auto it = ids.begin(); it != ids.end();)
    {
        // The cast also gives null when the ID belongs to an object of another type, and such an
        // ID is dropped too.
        TrellisScript* script = dynamic_cast<TrellisScript*>(Object::IDToPointer(*it));
        if (script == nullptr)
        {
            // Erasing invalidates the iterator, so the walk continues from the one erase returns.
            it = ids.erase(it);
            continue;
        }
        if (found == nullptr && predicate(*script))
            found = script;
        ++it;
    }
    return found;
}
} // namespace

void TrellisScriptManager::RegisterRuntimeScript(TrellisScript& script)
{
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->GetRuntimeScripts().insert(script.GetInstanceID());
}

TrellisScript* TrellisScriptManager::FindRuntimeScriptByName(const char* className)
{
    if (className == nullptr)
        return nullptr;
    // The namespace is not compared. Of two classes with the same name, the one whose ID comes
    // first in the set is returned.
    return FindLiveRuntimeScript([className](const TrellisScript& script) { return script.GetScriptClassName() == className; });
}

TrellisScript* TrellisScriptManager::FindRuntimeScript(ScriptingClassPtr klass)
{
    // Scripts without a cache report a null class, so a null search would otherwise match one of
    // them.
    if (klass == nullptr)
        return nullptr;
    return FindLiveRuntimeScript([klass](const TrellisScript& script) { return script.GetClass() == klass; });
}
