#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

class Object;
class Transform;
struct GenericBinding;

// A curve's value bound on a concrete object: a field address (or the data
// a custom binding keeps), how to read and write it, and the object.
struct GenericBoundValue
{
    enum Kind : int32_t
    {
        kNone = 0,
        // Read and written through `customBinding`.
        kCustom = 1,
        kFloat = 5,
        kBoolByte = 6,
        kGameObjectActive = 7,
        kObjectReference = 9,
    };
    uint64_t value = 0;
    int32_t kind = kNone;
    const IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};
static_assert(sizeof(GenericBoundValue) == 32, "one bound value is 32 bytes");

// Results of binding: a float or boolean value, the class ID of an object
// reference's type, or nothing.
constexpr int32_t kBoundAsFloat = kAnimationBindFloatValue;
constexpr int32_t kBoundAsBool = kAnimationBindBoolValue;
constexpr int32_t kNotBound = kAnimationBindFailed;

// The one process-wide cache that resolves an Animator curve's property
// (class, script, custom type and attribute hash) on a game object: the
// custom bindings other areas register, and per native class and per script
// class the bindable fields sorted by the hash of their dotted path. Native
// tables live as long as the cache; script tables go whenever global
// callback list 1 runs, since script classes may have changed.
class GenericBindingCache
{
public:
    struct FieldRecord
    {
        uint32_t hash = 0;
        int32_t offset = 0;
        // 5 float, 6 boolean byte, 9 object reference.
        int32_t kind = 0;
        // The referenced type's class ID (kind 9 only).
        int32_t classID = 0;
    };
    struct FieldTable
    {
        const void* scriptClass = nullptr;
        int32_t classID = 0;
        std::vector<FieldRecord> records;
    };
    struct Registration
    {
        int32_t classID = 0;
        int32_t customType = 0;
    };
    // Custom types run from 1 to 24.
    static constexpr int kCustomTypeSlots = 25;

    GenericBindingCache();
    ~GenericBindingCache();
    GenericBindingCache(const GenericBindingCache&) = delete;
    GenericBindingCache& operator=(const GenericBindingCache&) = delete;

    // Appends the pair and stores the object under the type (a later one
    // replaces an earlier); a type outside 1 to 24 is not stored.
    void RegisterCustomBinding(int32_t classID, int32_t customType, const IAnimationBinding& binding);
    const IAnimationBinding* GetCustomBinding(int32_t customType) const;
    const std::vector<Registration>& GetRegistrations() const { return m_Registrations; }
    // The type of the registered binding that takes a curve of the attribute
    // on that class (filling its binding), or 0 when none does.
    int32_t GenerateCustomBinding(int32_t classID, const std::string& attribute, bool isObjectReferenceCurve,
                                  AnimationGenericBinding& out) const;

    // `target` is the transform at the binding's path.
    int32_t BindFloat(const GenericBinding& binding, Transform& target, GenericBoundValue& out);
    int32_t BindObjectReference(const GenericBinding& binding, Transform& target, GenericBoundValue& out);

    // Frees every script field table (global callback list 1).
    void ResetScriptFieldTables();
    size_t GetScriptFieldTableCount() const { return m_ScriptTables.size(); }
    // The table of a native class or a script component's script class,
    // built on first use.
    const FieldTable& GetFieldTable(Object& object);

private:
    const FieldTable* ScriptFieldTable(Object& component);
    int32_t BindCustom(const GenericBinding& binding, Transform& target, GenericBoundValue& out) const;

    std::vector<Registration> m_Registrations;
    std::vector<const IAnimationBinding*> m_CustomBindings;
    std::vector<FieldTable*> m_ClassTables;
    std::vector<FieldTable*> m_ScriptTables;
    uint32_t m_ActiveFlagHash = 0;
};

// The module's cache; null before the module starts and after it stops.
GenericBindingCache* GetGenericBindingCache();
// Also joins its reset to global callback list 1; destroying removes it.
void CreateGenericBindingCache();
void DestroyGenericBindingCache();

float ReadFloatValue(const GenericBoundValue& bound);
// True when the stored value changed (an active flag or a custom value
// counts as unchanged).
bool WriteFloatValue(const GenericBoundValue& bound, float value);
int32_t ReadObjectReferenceValue(const GenericBoundValue& bound);
bool WriteObjectReferenceValue(const GenericBoundValue& bound, int32_t instanceID);
