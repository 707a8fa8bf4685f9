#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Serialization of the fields of script objects. A script class is compiled
// once per transfer kind into a flat list of commands (one per field, nested
// serializable objects inlined) that then runs over each instance.

class StreamedBinaryWrite;
template <bool kSwapEndian> class StreamedBinaryRead;
class SafeBinaryRead;
class GenerateTypeTreeTransfer;
class RemapPPtrTransfer;
struct SerializationCommandCache;

// The identity of a transfer kind: the transfer code and the references-only
// byte (set only with the remap code).
struct SerializationCommandKey
{
    uint8_t transferCode;
    uint8_t referencesOnly;

    bool operator==(const SerializationCommandKey&) const = default;
};

enum SerializationTransferCode : uint8_t
{
    kSerializeStreamedRead = 1,
    kSerializeSwappedRead = 2,
    kSerializeWrite = 3,
    kSerializeSafeRead = 5,
    kSerializeTypeTree = 6,
    kSerializeRemap = 7,
};

// The per-script part of the script's cache record: the command lists of
// every cached kind, built together on the first transfer of an instance,
// published once and never changed afterwards.
class ScriptSerializationCache
{
public:
    ScriptSerializationCache() = default;
    ~ScriptSerializationCache();
    ScriptSerializationCache(const ScriptSerializationCache&) = delete;
    ScriptSerializationCache& operator=(const ScriptSerializationCache&) = delete;

    std::atomic<SerializationCommandCache*> m_Commands{nullptr};
};

// Transfers the serialized fields of a script instance (`instance`, an object
// of `klass`) with the transfer. The script component calls these after its
// own fields. `cache` is the script's cache record, or null to build a
// temporary list for this call only (the byte-swapped read always does).
void TransferScriptInstance(StreamedBinaryRead<false>& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);
void TransferScriptInstance(StreamedBinaryRead<true>& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);
void TransferScriptInstance(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);
void TransferScriptInstance(SafeBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);
// `instance` may be null: the tree then comes from the class alone.
void TransferScriptInstance(GenerateTypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);
void TransferScriptInstance(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache);

// The script wrapper of an engine object, given the transfer's flags: null for
// instance ID 0 or an object without a wrapper. The script object services
// install the full lookup (which creates and loads); until then the object's
// cached wrapper is used.
typedef ScriptingObjectPtr (*ScriptingObjectForInstanceIDFunction)(int32_t instanceID, uint32_t transferFlags);
void SetScriptFieldObjectResolver(ScriptingObjectForInstanceIDFunction resolver);
ScriptingObjectPtr ScriptFieldObjectForInstanceID(int32_t instanceID, uint32_t transferFlags);

// A file is read in order, so a stored reference to a script component read
// later in the same load finds it without its script object yet. While a
// behaviour reads its fields inside this scope, such references are kept
// (their holder pinned) and filled in when the behaviour wakes, by then every
// object of the load has been read.
class DeferredScriptReferenceScope
{
public:
    explicit DeferredScriptReferenceScope(int32_t behaviourID);
    ~DeferredScriptReferenceScope();
    DeferredScriptReferenceScope(const DeferredScriptReferenceScope&) = delete;
    DeferredScriptReferenceScope& operator=(const DeferredScriptReferenceScope&) = delete;

private:
    int32_t m_Previous;
};
// Called by the field reads when a reference resolved to nothing: `holder` is
// the script object or array whose memory holds `slot`.
void DeferScriptReference(ScriptingObjectPtr holder, ScriptingObjectPtr* slot, int32_t instanceID);
// Fills in what the behaviour's last read kept (a slot still empty only).
void ResolveDeferredScriptReferences(int32_t behaviourID);
// Forgets it: the behaviour lost its script object or is destroyed.
void DropDeferredScriptReferences(int32_t behaviourID);

// The instance ID of the script asset of a script class, or 0: names the
// context object of the serialization depth error. The script manager
// installs it; it is asked on the main thread only.
typedef int32_t (*ScriptAssetForClassFunction)(ScriptingClassPtr klass);
void SetScriptFieldScriptAssetFinder(ScriptAssetForClassFunction finder);

// Links the registrations of the serialization attribute and callback
// classes ("VelkoEngine.SerializeField", "VelkoEngine.SerializePrivateVariables",
// "VelkoEngine.ISerializationCallbackReceiver"); call before the runtime starts.
void LinkScriptSerializationClasses();
ScriptingClassPtr GetSerializeFieldAttributeClass();
ScriptingClassPtr GetSerializePrivateVariablesAttributeClass();
ScriptingClassPtr GetSerializationCallbackReceiverClass();
