/*
 * Lets animation curves drive a renderer's material slots and its material properties. Object
 * reference curves swap the material in a slot, while float curves write into the renderer's own
 * property block and leave the materials themselves alone. In both bindings GenerateBinding turns
 * the curve's path into a 32-bit attribute, BindValue turns that into the bound value, and the
 * getters and setters decode it on each call. The bindings are registered for the Renderer class
 * when an animation module is present.
 */
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

#include <cstdlib>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertyBlockColors.h"

using Velko::Material;

namespace
{
// Layout of a material property attribute: the low 28 bits hold the name hash, or the property ID
// once bound, bits 28 and 29 the component, and bits 30 and 31 the kind.
constexpr uint32_t kAttributePropertyMask = 0x0FFFFFFFu;
constexpr uint32_t kKindVector = 0u, kKindColor = 1u, kKindFloat = 2u;

Renderer* BoundRenderer(const AnimationBoundCurve& bound)
{
    // Callers get null for a missing target or one that is not a renderer, and then do nothing or
    // return zero.
    return bound.target != nullptr && bound.target->IsDerivedFrom<Renderer>() ? static_cast<Renderer*>(bound.target) : nullptr;
}

// The letter gives both the component and the kind: 'g' is component 1 of a colour, 'z' component
// 2 of a vector. For other letters the result is -1 and the kind is left untouched.
int ComponentOf(char c, uint32_t& kind)
{
    static const char kColor[] = "rgba", kVector[] = "xyzw";
    for (int i = 0; i < 4; ++i)
    {
        if (c == kColor[i])
        {
            kind = kKindColor;
            return i;
        }
        if (c == kVector[i])
        {
            kind = kKindVector;
            return i;
        }
    }
    return -1;
}

// Looked up when a blue component is written, not cached: the shader system
// may start its name table again.
int32_t EmissionColorPropertyID()
{
    return FastPropertyName::FindOrCreate("_EmissionColor");
}

Material* SlotMaterial(const Renderer& renderer, int slot)
{
    // The slot holds an ID, which may be empty or resolve to no live object, so the type is
    // checked before the cast.
    Object* object = InstanceIDToObject(renderer.GetMaterialInstanceID(slot));
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}
} // namespace

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const
{
    static const std::string kPrefix = "m_Materials.Array.data[";
    if (!isObjectReferenceCurve || attribute.find('[') == std::string::npos || attribute.find(']') == std::string::npos ||
        attribute.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    // Parsing stops at the closing bracket, so "m_Materials.Array.data[2]" gives 2.
    const int index = std::atoi(attribute.c_str() + kPrefix.size());
    if (index == -1)
        return false;
    out.attribute = uint32_t(index);
    return true;
}

int32_t RendererAnimationBinding::BindValue(Object&, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const
{
    out.boundValue = binding.attribute;
    return int32_t(ClassID::Material);
}

void RendererAnimationBinding::SetPPtrValue(const AnimationBoundCurve& bound, int32_t instanceID) const
{
    Renderer* renderer = BoundRenderer(bound);
    // The cast back to a signed int lets the range test reject negative indices. The test is
    // repeated on each call because the number of slots can change after binding.
    const int index = int(uint32_t(bound.boundValue));
    // The slot list is never grown.
    if (renderer != nullptr && index >= 0 && index < renderer->GetMaterialCount())
        renderer->SetMaterialInstanceID(instanceID, index);
}

int32_t RendererAnimationBinding::GetPPtrValue(const AnimationBoundCurve& bound) const
{
    const Renderer* renderer = BoundRenderer(bound);
    const int index = int(uint32_t(bound.boundValue));
    return renderer != nullptr && index >= 0 && index < renderer->GetMaterialCount() ? renderer->GetMaterialInstanceID(index) : 0;
}

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve,
                                                       AnimationGenericBinding& out) const
{
    static const std::string kPrefix = "material.";
    if (isObjectReferenceCurve || attribute.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    const std::string rest = attribute.substr(kPrefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        // A path without a dot names a whole float, so the component bits stay 0.
        out.attribute = kKindFloat << 30 | FastPropertyName::NameHash(rest.c_str());
        return true;
    }
    // Exactly one character must follow the first dot. For "material._Color.r" the rest is
    // "_Color.r": the dot is at 6 and the size is 8, so it passes with colour kind 1 and component
    // 0, while "_Color.rg" is refused.
    if (rest.size() != dot + 2)
        return false;
    uint32_t kind = 0;
    const int component = ComponentOf(rest[dot + 1], kind);
    if (component < 0)
        return false;
    out.attribute = kind << 30 | uint32_t(component) << 28 | FastPropertyName::NameHash(rest.substr(0, dot).c_str());
    return true;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object&, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const
{
    int32_t id = -1;
    FastPropertyName::FindByNameHash(binding.attribute & kAttributePropertyMask, id);
    // Swaps the name hash for the property ID and carries the component and kind bits over
    // unchanged. An ID still at -1 becomes 0x0FFFFFFF under the mask.
    out.boundValue = (uint32_t(id) & kAttributePropertyMask) | (binding.attribute & ~kAttributePropertyMask);
    return kAnimationBindFloatValue;
}

float RendererMaterialAnimationBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    const Renderer* renderer = BoundRenderer(bound);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t value = uint32_t(bound.boundValue);
    const int id = int(value & kAttributePropertyMask);
    const int component = int((value >> 28) & 3);
    const uint32_t kind = value >> 30;
    // The renderer's own values take precedence, as they do when drawing. If the block has no
    // entry of that kind, the materials are asked.
    if (const PropertyBlock* block = renderer->GetCustomPropertiesIfAny())
    {
        if (kind == kKindVector)
        {
            if (const float* v = block->FindVector(id))
                return v[component];
        }
        else if (kind == kKindColor)
        {
            ColorRGBAf color;
            if (GetPropertyBlockColor(*block, id, color))
                return color.GetPtr()[component];
        }
        else if (kind == kKindFloat)
        {
            if (const float* f = block->FindFloat(id))
                return *f;
        }
    }
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        Material* material = SlotMaterial(*renderer, slot);
        // The first slot whose material has the property supplies the value; empty slots and kind
        // 3 are passed over.
        if (material == nullptr || !material->HasProperty(id) || kind > kKindFloat)
            continue;
        if (kind == kKindFloat)
            return material->GetFloat(id);
        return material->GetColor(id)[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    Renderer* renderer = BoundRenderer(bound);
    if (renderer == nullptr)
        return;
    const uint32_t bits = uint32_t(bound.boundValue);
    const int id = int(bits & kAttributePropertyMask);
    const int component = int((bits >> 28) & 3);
    const uint32_t kind = bits >> 30;
    PropertyBlock& block = renderer->GetCustomProperties();
    if (kind == kKindVector)
        block.ReplacePartialFloat(id, 4, component, value);
    else if (kind == kKindColor)
        ReplacePropertyBlockPartialColor(block, id, 4, component, value);
    else if (kind == kKindFloat)
        block.ReplaceFloat(id, value);
    // The hash has to follow every write, since GetCustomPropertiesHash hands out the block's hash
    // without looking at its values.
    block.ComputeHash();

    // Once per frame, after the b component, the emission colour goes to
    // realtime GI.
    IGlobalIllumination* gi = GetIGlobalIllumination();
    ColorRGBAf emission;
    const int dynamicLightmap = renderer->GetLightmapIndex(1);
    // The component test comes first, so the name lookup runs just for component 2. The colour is
    // read back whole from the block, so a component written after this call is not passed on
    // until component 2 is written again.
    if (component == 2 && id == EmissionColorPropertyID() && dynamicLightmap >= 0 && dynamicLightmap <= 65533 && gi != nullptr &&
        GetPropertyBlockColor(block, id, emission))
        gi->SetRendererEmission(*renderer, emission);
}

const RendererAnimationBinding& GetRendererAnimationBinding()
{
    // A function-local static lives until the program ends, so the reference given to the
    // animation module does not dangle while it runs.
    static const RendererAnimationBinding s_Binding;
    return s_Binding;
}

const RendererMaterialAnimationBinding& GetRendererMaterialAnimationBinding()
{
    static const RendererMaterialAnimationBinding s_Binding;
    return s_Binding;
}

void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    animation->RegisterCustomBinding(int32_t(ClassID::Renderer), kBindRendererMaterials, GetRendererAnimationBinding());
    animation->RegisterCustomBinding(int32_t(ClassID::Renderer), kBindRendererMaterialProperties, GetRendererMaterialAnimationBinding());
}
