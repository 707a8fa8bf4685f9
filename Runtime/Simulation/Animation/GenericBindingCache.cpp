/*
 * Resolves an animation binding to something that can be read and written directly: a field
 * address, a game object's active flag or a registered custom binding. Field lookups go through
 * tables built on first use by walking a type tree, hashing each field's dotted path and sorting
 * by that hash. Binding fills a GenericBoundValue, and the free functions at the end then read and
 * write through it without consulting the cache again. The cache must be created before binding,
 * and a bound value is usable only while the object behind it lives.
 */
#include "Runtime/Simulation/Animation/GenericBindingCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Simulation/Animation/AnimationClipCurves.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

namespace
{
GenericBindingCache* s_GenericBindingCache = nullptr;

// Offsets with this bit lie inside the script object, not the component.
const uint32_t kScriptDataOffsetBit = 0x80000000u;
// Fields so flagged never take a float or boolean curve.
const uint32_t kNotAnimatableFlag = 0x800000u;
// A "UInt8" shown as a check box is a boolean.
const uint32_t kBoolByteFlag = 0x100u;
// Class IDs at start; a class beyond grows the list.
const size_t kClassTableCount = 303;

// A free function, so that the global callback list can hold it and the same pointer can be
// unregistered later.
void ResetGenericBindingCacheScriptTables()
{
    if (s_GenericBindingCache != nullptr)
        s_GenericBindingCache->ResetScriptFieldTables();
}

// The engine class a script field's type maps to (0 or -1 for none).
int32_t ScriptFieldClassID(const Trellis::ScriptClass* scriptClass, const char* name, int32_t& offset)
{
    // Walks from the class itself up through its parents, so a field declared in a derived class
    // hides one of the same name in a base. Static fields are skipped because they have no place
    // in the instance.
    for (const Trellis::ScriptClass* klass = scriptClass; klass != nullptr; klass = klass->GetParent())
        for (const Trellis::ScriptField* field : klass->GetFields())
        {
            if (field->IsStatic() || std::strcmp(field->GetName(), name) != 0)
                continue;
            const Trellis::ScriptType* type = field->GetType();
            // Set as soon as the name matches, even if the type then maps to no engine class, so
            // callers must test the returned class ID as well as the offset.
            offset = field->GetOffset();
            return type != nullptr && type->GetClass() != nullptr ? ClassIDForScriptingClassChain(type->GetClass()) : -1;
        }
    return -1;
}

// Depth-first over the tree, each node's hash the running hash of its
// dotted path from the top-level field.
void CollectFieldRecords(const TypeTreeIterator& node, const std::string& prefix, bool script, const Trellis::ScriptClass* scriptClass,
                         std::vector<GenericBindingCache::FieldRecord>& records)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (child.Name() == nullptr || child.Type() == nullptr)
            continue;
        // The hash covers the whole path, not the leaf name: a child "x" under a top-level
        // "m_Offset" is hashed as "m_Offset.x".
        const std::string path = prefix.empty() ? std::string(child.Name()) : prefix + "." + child.Name();
        const uint32_t hash = kinemo::ComputeCRC32(path);
        const int32_t byteOffset = child.GetByteOffset();
        const uint32_t offset = uint32_t(byteOffset);
        const uint32_t metaFlags = child.GetNode().m_MetaFlag;
        // Keeps the nodes of the side being collected, native or script. An offset of 0x80000010
        // belongs to the script pass and is stored as 0x10; the native pass ignores it. The test
        // for -1 has to come first, since as an unsigned value it has the script bit set too.
        const bool own = byteOffset != -1 && ((offset & kScriptDataOffsetBit) != 0) == script;
        const std::string type = child.Type();
        int32_t kind = 0;
        if (own && (metaFlags & kNotAnimatableFlag) == 0)
        {
            if (type == "float")
                kind = GenericBoundValue::kFloat;
            else if (type == "bool" || (type == "UInt8" && (metaFlags & kBoolByteFlag) != 0))
                kind = GenericBoundValue::kBoolByte;
        }
        // Kind 0 means that no float or boolean curve can drive the field, and then only a
        // top-level script field may still become an object reference. Its offset comes from the
        // script class rather than from the tree. A field whose type maps to TrellisBehaviour gets
        // no record.
        if (kind != 0)
            records.push_back({hash, int32_t(offset & ~kScriptDataOffsetBit), kind, 0});
        else if (script && prefix.empty())
        {
            int32_t fieldOffset = -1;
            const int32_t classID = ScriptFieldClassID(scriptClass, child.Name(), fieldOffset);
            if (classID != 0 && classID != -1 && classID != ClassID::TrellisBehaviour && fieldOffset >= 0)
                records.push_back({hash, fieldOffset, GenericBoundValue::kObjectReference, classID});
        }
        // Descends whether or not this node got a record, so the fields nested in a structure are
        // found under their longer paths.
        CollectFieldRecords(child, path, script, scriptClass, records);
    }
}

// FindFieldRecord searches by halves and needs this order. The sort is stable, so if two paths
// share a hash, the one met first in the tree stays in front and is the one found.
void SortFieldRecords(std::vector<GenericBindingCache::FieldRecord>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const GenericBindingCache::FieldRecord& a, const GenericBindingCache::FieldRecord& b) { return a.hash < b.hash; });
}

const GenericBindingCache::FieldRecord* FindFieldRecord(const GenericBindingCache::FieldTable& table, uint32_t hash)
{
    auto found = std::lower_bound(table.records.begin(), table.records.end(), hash,
                                  [](const GenericBindingCache::FieldRecord& record, uint32_t key) { return record.hash < key; });
    return found != table.records.end() && found->hash == hash ? &*found : nullptr;
}

// The script component of the game object running the binding's script.
TrellisBehaviour* ScriptComponentOf(const GenericBinding& binding, GameObject& owner)
{
    const TrellisScript* script = dynamic_cast<const TrellisScript*>(static_cast<Object*>(binding.script));
    if (script == nullptr)
        return nullptr;
    // Script components share one native class, so a class query could not tell them apart; the
    // script's instance ID does. With several components running the same script, the first in
    // component order is taken.
    for (int i = 0; i < owner.GetComponentCount(); ++i)
    {
        TrellisBehaviour* candidate = dynamic_cast<TrellisBehaviour*>(&owner.GetComponentAtIndex(i));
        if (candidate != nullptr && candidate->GetScript().GetInstanceID() == script->GetInstanceID())
            return candidate;
    }
    return nullptr;
}

// Undoes NewFieldTable: the destructor releases the records, then the label's allocator takes the
// block back. Null is accepted because class slots stay null until their table is built.
void FreeFieldTable(GenericBindingCache::FieldTable* table)
{
    if (table == nullptr)
        return;
    table->~FieldTable();
    FreeWithLabel(table, kMemAnimation);
}

GenericBindingCache::FieldTable* NewFieldTable()
{
    void* memory = AllocateWithLabelDefaultOptions(sizeof(GenericBindingCache::FieldTable), kMemAnimation, false, 16, __FILE__, __LINE__);
    return new (memory) GenericBindingCache::FieldTable();
}
} // namespace

// The active flag's hash is computed once here, so BindFloat can recognise the attribute by
// comparing integers. Custom slot 0 stays null, as type 0 stands for no custom binding.
GenericBindingCache::GenericBindingCache()
    : m_CustomBindings(kCustomTypeSlots, nullptr), m_ClassTables(kClassTableCount, nullptr),
      m_ActiveFlagHash(kinemo::ComputeCRC32("m_IsActive"))
{
}

// Frees only the field tables. Custom bindings are held as plain pointers and stay with whoever
// registered them, so they must outlive their use through the cache.
GenericBindingCache::~GenericBindingCache()
{
    for (FieldTable* table : m_ClassTables)
        FreeFieldTable(table);
    ResetScriptFieldTables();
}

void GenericBindingCache::RegisterCustomBinding(int32_t classID, int32_t customType, const IAnimationBinding& binding)
{
    if (customType < 1 || customType >= kCustomTypeSlots)
        return;
    // Registering a type again keeps the earlier pair in the list, so both class IDs then lead to
    // the newer binding object.
    m_Registrations.push_back({classID, customType});
    m_CustomBindings[size_t(customType)] = &binding;
}

const IAnimationBinding* GenericBindingCache::GetCustomBinding(int32_t customType) const
{
    return customType >= 1 && customType < kCustomTypeSlots ? m_CustomBindings[size_t(customType)] : nullptr;
}

int32_t GenericBindingCache::GenerateCustomBinding(int32_t classID, const std::string& attribute, bool isObjectReferenceCurve,
                                                   AnimationGenericBinding& out) const
{
    // Tried in registration order, and the first binding that accepts the attribute wins. A
    // registration for a base class also serves the classes derived from it.
    for (const Registration& registration : m_Registrations)
    {
        const IAnimationBinding* binding = GetCustomBinding(registration.customType);
        if (binding != nullptr && Object::IsDerivedFrom(classID, registration.classID) &&
            binding->GenerateBinding(attribute, isObjectReferenceCurve, out))
            return registration.customType;
    }
    return 0;
}

// Table pointers and references obtained for script classes dangle after this. Bound values hold
// field addresses instead of table pointers, so they do not refer to the freed tables.
void GenericBindingCache::ResetScriptFieldTables()
{
    for (FieldTable* table : m_ScriptTables)
        FreeFieldTable(table);
    m_ScriptTables.clear();
}

const GenericBindingCache::FieldTable& GenericBindingCache::GetFieldTable(Object& object)
{
    // A script component without an instance or class has no script table and falls through to the
    // table of its native class, whose offsets count from the component itself.
    if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&object))
        if (const FieldTable* table = ScriptFieldTable(*behaviour))
            return *table;
    const int32_t classID = object.GetClassID();
    if (size_t(classID) >= m_ClassTables.size())
        m_ClassTables.resize(size_t(classID) + 1, nullptr);
    // Taken after the resize, which may move the slots. The tables are separate allocations, so
    // references handed out earlier survive the list growing.
    FieldTable*& table = m_ClassTables[size_t(classID)];
    if (table == nullptr)
    {
        TypeTree tree;
        // The first object seen of a class supplies the tree, and every later object of that class
        // uses the resulting offsets.
        GenerateObjectTypeTree(object, tree, 0);
        table = NewFieldTable();
        table->classID = classID;
        CollectFieldRecords(TypeTreeIterator(&tree, 0), "", false, nullptr, table->records);
        SortFieldRecords(table->records);
    }
    return *table;
}

// The component must be a TrellisBehaviour, as the cast is unchecked. A null result is not
// remembered, so a later call can build the table once the instance exists.
const GenericBindingCache::FieldTable* GenericBindingCache::ScriptFieldTable(Object& component)
{
    TrellisBehaviour& behaviour = static_cast<TrellisBehaviour&>(component);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingClassPtr klass = behaviour.GetClass();
    if (instance == nullptr || klass == nullptr)
        return nullptr;
    for (const FieldTable* table : m_ScriptTables)
        if (table->scriptClass == klass)
            return table;
    TypeTree tree;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(behaviour.GetClassID());
    GenerateTypeTreeTransfer transfer(tree, 0, &behaviour, rtti != nullptr ? rtti->size : 0, instance, klass->GetInstanceSize());
    behaviour.VirtualRedirectTransfer(transfer);
    FieldTable* table = NewFieldTable();
    table->scriptClass = klass;
    table->classID = ClassID::TrellisBehaviour;
    // The script flag keeps only fields inside the script instance, so each offset in this table
    // counts from the instance and not from the component.
    CollectFieldRecords(TypeTreeIterator(&tree, 0), "", true, klass, table->records);
    SortFieldRecords(table->records);
    m_ScriptTables.push_back(table);
    return table;
}

// Leaves the output untouched on failure, so the callers clear it first. On success the binding's
// own data goes into the value, and CustomCurveOf hands it back on each later read or write.
int32_t GenericBindingCache::BindCustom(const GenericBinding& binding, Transform& target, GenericBoundValue& out) const
{
    GameObject& owner = target.GetGameObject();
    Object* component = binding.classID == ClassID::TrellisBehaviour ? ScriptComponentOf(binding, owner)
                                                                     : static_cast<Object*>(owner.QueryComponentDerived(binding.classID));
    const IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (component == nullptr || custom == nullptr)
        return kNotBound;
    AnimationGenericBinding generic;
    generic.attribute = binding.attribute;
    AnimationBoundCurve bound;
    bound.target = component;
    const int32_t result = custom->BindValue(*component, generic, bound);
    if (result == kNotBound)
        return kNotBound;
    out = {bound.boundValue, GenericBoundValue::kCustom, custom, component};
    return result;
}

int32_t GenericBindingCache::BindFloat(const GenericBinding& binding, Transform& target, GenericBoundValue& out)
{
    // Cleared first, so a failed bind and the Animator case both leave kind kNone without a custom
    // binding; reading such a value gives 0 and writing it does nothing.
    out = GenericBoundValue();
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    GameObject& owner = target.GetGameObject();
    if (binding.classID == ClassID::Animator)
        return kBoundAsFloat; // the controller's parameters, written to no object
    if (binding.classID == ClassID::GameObject)
    {
        // The active flag is the only game object attribute handled here, and a binding whose path
        // hash is 0 is refused.
        if (binding.attribute != m_ActiveFlagHash || binding.path == 0)
            return kNotBound;
        out = {0, GenericBoundValue::kGameObjectActive, nullptr, &owner};
        return kBoundAsBool;
    }
    Object* component = nullptr;
    const FieldTable* table = nullptr;
    // The address that record offsets count from: the script instance for a script component, the
    // native object for any other. A base of 0x1000 and an offset of 0x10 bind address 0x1010.
    uintptr_t base = 0;
    if (binding.classID == ClassID::TrellisBehaviour)
    {
        TrellisBehaviour* behaviour = ScriptComponentOf(binding, owner);
        table = behaviour != nullptr ? ScriptFieldTable(*behaviour) : nullptr;
        component = behaviour;
        base = table != nullptr ? reinterpret_cast<uintptr_t>(behaviour->GetInstance()) : 0;
    }
    else if ((component = owner.QueryComponentDerived(binding.classID)) != nullptr)
    {
        table = &GetFieldTable(*component);
        base = reinterpret_cast<uintptr_t>(component);
    }
    const FieldRecord* record = table != nullptr ? FindFieldRecord(*table, binding.attribute) : nullptr;
    // Script tables also hold object reference records under the same kind of hash, and those must
    // not be read as a float or a byte.
    if (record == nullptr || (record->kind != GenericBoundValue::kFloat && record->kind != GenericBoundValue::kBoolByte))
        return kNotBound;
    out = {uint64_t(base + uintptr_t(record->offset)), record->kind, nullptr, component};
    return record->kind == GenericBoundValue::kBoolByte ? kBoundAsBool : kBoundAsFloat;
}

int32_t GenericBindingCache::BindObjectReference(const GenericBinding& binding, Transform& target, GenericBoundValue& out)
{
    out = GenericBoundValue();
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    // Native tables never receive object reference records, so a native class can take a reference
    // curve only through a custom binding.
    if (binding.classID != ClassID::TrellisBehaviour)
        return kNotBound;
    TrellisBehaviour* behaviour = ScriptComponentOf(binding, target.GetGameObject());
    const FieldTable* table = behaviour != nullptr ? ScriptFieldTable(*behaviour) : nullptr;
    const FieldRecord* record = table != nullptr ? FindFieldRecord(*table, binding.attribute) : nullptr;
    if (record == nullptr || record->kind != GenericBoundValue::kObjectReference)
        return kNotBound;
    out = {uint64_t(reinterpret_cast<uintptr_t>(behaviour->GetInstance()) + uintptr_t(record->offset)), record->kind, nullptr, behaviour};
    return record->classID;
}

GenericBindingCache* GetGenericBindingCache()
{
    return s_GenericBindingCache;
}

void CreateGenericBindingCache()
{
    // A repeated call keeps the existing cache with its registrations and does not add the
    // callback a second time.
    if (s_GenericBindingCache != nullptr)
        return;
    void* memory = AllocateWithLabelDefaultOptions(sizeof(GenericBindingCache), kMemAnimation, false, 16, __FILE__, __LINE__);
    s_GenericBindingCache = new (memory) GenericBindingCache();
    GetGlobalCallbackLists().neverRun1.Register(&ResetGenericBindingCacheScriptTables);
}

void DestroyGenericBindingCache()
{
    if (s_GenericBindingCache == nullptr)
        return;
    // Unregistered before the cache is destroyed, so the callback cannot reach it during or after
    // teardown.
    GetGlobalCallbackLists().neverRun1.Unregister(&ResetGenericBindingCacheScriptTables);
    s_GenericBindingCache->~GenericBindingCache();
    FreeWithLabel(s_GenericBindingCache, kMemAnimation);
    s_GenericBindingCache = nullptr;
}

namespace
{
// Turns a curve value into a flag with a small dead zone around zero: 0.0005 is off, while 0.5 and
// -0.5 are both on. NaN fails both comparisons and is off.
bool IsActiveValue(float value)
{
    return value > 0.001f || value < -0.001f;
}

AnimationBoundCurve CustomCurveOf(const GenericBoundValue& bound)
{
    AnimationBoundCurve curve;
    curve.boundValue = bound.value;
    curve.target = bound.targetObject;
    return curve;
}
} // namespace

float ReadFloatValue(const GenericBoundValue& bound)
{
    switch (bound.kind)
    {
    case GenericBoundValue::kFloat:
        return *reinterpret_cast<const float*>(uintptr_t(bound.value));
    case GenericBoundValue::kBoolByte:
        return *reinterpret_cast<const uint8_t*>(uintptr_t(bound.value)) != 0 ? 1.0f : 0.0f;
    case GenericBoundValue::kGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    // Custom values go through their binding. Kinds without one, such as an unbound value or an
    // object reference, read as 0.
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(CustomCurveOf(bound)) : 0.0f;
    }
}

bool WriteFloatValue(const GenericBoundValue& bound, float value)
{
    switch (bound.kind)
    {
    case GenericBoundValue::kFloat:
    {
        float& stored = *reinterpret_cast<float*>(uintptr_t(bound.value));
        // Compares bits instead of numbers: writing the same NaN again counts as unchanged, while
        // going from 0.0 to -0.0 counts as a change.
        const bool changed = std::memcmp(&stored, &value, sizeof(float)) != 0;
        stored = value;
        return changed;
    }
    case GenericBoundValue::kBoolByte:
    {
        uint8_t& stored = *reinterpret_cast<uint8_t*>(uintptr_t(bound.value));
        const uint8_t flag = IsActiveValue(value) ? 1 : 0;
        // Compares the raw byte, so a stored 2 overwritten by an active value becomes 1 and is
        // reported as changed.
        const bool changed = stored != flag;
        stored = flag;
        return changed;
    }
    case GenericBoundValue::kGameObjectActive:
    {
        GameObject& gameObject = *static_cast<GameObject*>(bound.targetObject);
        // SetActive is called only when the state differs, so writing the same value repeatedly
        // does not trigger it again.
        if (gameObject.IsSelfActive() != IsActiveValue(value))
            gameObject.SetActive(IsActiveValue(value));
        return false;
    }
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(CustomCurveOf(bound), value);
        return false;
    }
}

int32_t ReadObjectReferenceValue(const GenericBoundValue& bound)
{
    if (bound.kind != GenericBoundValue::kObjectReference)
        return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(CustomCurveOf(bound)) : 0;
    ScriptingObjectPtr wrapper = *reinterpret_cast<ScriptingObjectPtr*>(uintptr_t(bound.value));
    // A field can hold a wrapper whose native object pointer is null; it reads as 0, just like an
    // empty field.
    const Object* object = wrapper != nullptr ? static_cast<const Object*>(ScriptingObjectGetCachedPtr(wrapper)) : nullptr;
    return object != nullptr ? object->GetInstanceID() : 0;
}

bool WriteObjectReferenceValue(const GenericBoundValue& bound, int32_t instanceID)
{
    if (bound.kind != GenericBoundValue::kObjectReference)
    {
        if (bound.customBinding != nullptr)
            bound.customBinding->SetPPtrValue(CustomCurveOf(bound), instanceID);
        return false;
    }
    ScriptingObjectPtr& slot = *reinterpret_cast<ScriptingObjectPtr*>(uintptr_t(bound.value));
    // Instance ID 0 clears the field. Otherwise the field must hold the script-side wrapper and
    // not the native pointer, and the comparison below is by wrapper identity.
    ScriptingObjectPtr wrapper = instanceID != 0 ? ScriptingWrapperFor(Object::IDToPointer(instanceID)) : nullptr;
    if (slot == wrapper)
        return false;
    slot = wrapper;
    return true;
}
