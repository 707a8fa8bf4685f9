/*
 * Turns a curve's attribute into the memory address of a plain field and writes blended values
 * there. The lookups walk a type tree, generated on first use and cached by class ID for stored
 * fields or by script class for script fields. The resulting address is raw, so it holds only
 * while the object, or its script object, stays alive and in place.
 */
#include "Runtime/Simulation/Animation/AnimatedField.h"

#include <cstring>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
std::map<int32_t, std::unique_ptr<TypeTree>>& Layouts()
{
    static std::map<int32_t, std::unique_ptr<TypeTree>> layouts;
    return layouts;
}

const TypeTree& LayoutOf(Object& target)
{
    // operator[] inserts an empty pointer for a new class ID, and the reference lets the block
    // below fill that same map entry.
    std::unique_ptr<TypeTree>& cached = Layouts()[target.GetClassID()];
    if (!cached)
    {
        cached = std::make_unique<TypeTree>();
        GenerateObjectTypeTree(target, *cached, 0);
    }
    return *cached;
}

// Script fields: the stored layout of one script class, its offsets marked
// as inside the script object.
std::map<const void*, std::unique_ptr<TypeTree>>& ScriptLayouts()
{
    static std::map<const void*, std::unique_ptr<TypeTree>> layouts;
    return layouts;
}

// The top bit tells the two address bases apart: 0x80000010 means byte 0x10 of the script object,
// while 0x10 means byte 0x10 of the component itself.
const uint32_t kScriptOffsetBit = 0x80000000u;

// A field of the object itself (`script` null), or of its script object.
AnimatedField FieldOf(Object& target, const TypeTreeIterator& node, const void* script = nullptr)
{
    AnimatedField field;
    if (node.IsNull() || node.Type() == nullptr)
        return field;
    const uint32_t offset = uint32_t(node.GetByteOffset());
    // An offset of -1 marks a node without a fixed address. It needs its own test because, as an
    // unsigned number, it has the script bit set and would pass as a script field. A field whose
    // base differs from the one asked for is refused too.
    if (node.GetByteOffset() == -1 || ((offset & kScriptOffsetBit) != 0) != (script != nullptr))
        return field;
    const std::string type = node.Type();
    if (type == "float")
        field.kind = AnimatedField::kFloat;
    else if (type == "bool" || (type == "UInt8" && (node.GetNode().m_MetaFlag & 0x100) != 0))
        field.kind = AnimatedField::kBool;
    else if (type == "PPtr<Material>")
        field.kind = AnimatedField::kMaterialReference;
    else if (type == "PPtr<Sprite>")
        field.kind = AnimatedField::kSpriteReference;
    else
        return field;
    field.address = script != nullptr ? reinterpret_cast<uintptr_t>(script) + uintptr_t(offset & ~kScriptOffsetBit)
                                      : reinterpret_cast<uintptr_t>(&target) + uintptr_t(offset);
    return field;
}

// Depth-first over the children with their dotted paths.
bool FindByHash(Object& target, const TypeTreeIterator& node, const std::string& prefix, uint32_t hash, AnimatedField& out,
                const void* script = nullptr)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (child.Name() == nullptr)
            continue;
        const std::string path = prefix.empty() ? std::string(child.Name()) : prefix + "." + child.Name();
        // A hash match on a node of another kind, such as a struct, does not end the search; its
        // children and later siblings are still tried.
        if (kinemo::ComputeCRC32(path) == hash)
        {
            AnimatedField field = FieldOf(target, child, script);
            if (field.kind == AnimatedField::kFloat || field.kind == AnimatedField::kBool)
            {
                out = field;
                return true;
            }
        }
        if (!child.GetNode().m_IsArray && FindByHash(target, child, path, hash, out, script))
            return true;
    }
    return false;
}
} // namespace

AnimatedField FindAnimatedField(Object& target, const std::string& attribute)
{
    const TypeTree& layout = LayoutOf(target);
    return FieldOf(target, FindTypeTreeNodeByPath(TypeTreeIterator(&layout, 0), attribute.c_str()));
}

AnimatedField FindScriptFieldByHash(TrellisBehaviour& behaviour, uint32_t attributeHash)
{
    AnimatedField field;
    ScriptingObjectPtr script = behaviour.GetInstance();
    ScriptingClassPtr klass = behaviour.GetClass();
    if (script == nullptr || klass == nullptr)
        return field;
    // Keyed by script class because all behaviours share one class ID while their script fields
    // differ.
    std::unique_ptr<TypeTree>& cached = ScriptLayouts()[klass];
    if (!cached)
    {
        cached = std::make_unique<TypeTree>();
        const Object::RTTI* rtti = Object::ClassIDToRTTI(behaviour.GetClassID());
        GenerateTypeTreeTransfer transfer(*cached, 0, &behaviour, rtti != nullptr ? rtti->size : 0, script, klass->GetInstanceSize());
        behaviour.VirtualRedirectTransfer(transfer);
    }
    FindByHash(behaviour, TypeTreeIterator(cached.get(), 0), "", attributeHash, field, script);
    return field;
}

bool WriteAnimatedField(const AnimatedField& field, float value)
{
    if (field.kind == AnimatedField::kFloat)
    {
        float& stored = *reinterpret_cast<float*>(field.address);
        // Compares bits, not values: writing -0.0 over 0.0 counts as a change, and rewriting the
        // same NaN does not.
        const bool changed = std::memcmp(&stored, &value, sizeof(float)) != 0;
        stored = value;
        return changed;
    }
    if (field.kind == AnimatedField::kBool)
    {
        uint8_t& stored = *reinterpret_cast<uint8_t*>(field.address);
        // Blended values near zero count as off: 0.0005 stores 0 and 0.5 stores 1. NaN fails both
        // comparisons and stores 0.
        const uint8_t flag = (value > 0.001f || value < -0.001f) ? 1 : 0;
        const bool changed = stored != flag;
        stored = flag;
        return changed;
    }
    return false;
}

void ClearAnimatedFieldLayouts()
{
    Layouts().clear();
    ScriptLayouts().clear();
}
