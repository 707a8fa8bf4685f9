#pragma once

#include <cstdint>
#include <string>

class Object;
class Renderer;
struct ColorRGBAf;

// What an animation clip's curve is bound to, as the animation system's
// binding cache hands it to a custom binding: the generic binding's
// attribute, and the bound curve's value and target.
struct AnimationGenericBinding
{
    uint32_t attribute = 0;
};

struct AnimationBoundCurve
{
    uint64_t boundValue = 0;
    Object* target = nullptr;
};

// Value types BindValue answers besides class IDs: both go through the
// float value.
constexpr int32_t kAnimationBindBoolValue = 100001;
constexpr int32_t kAnimationBindFloatValue = 100002;
constexpr int32_t kAnimationBindFailed = -1;

// A custom binding of the animation system: values of a component that are
// not plain serialized fields.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const AnimationBoundCurve& bound) const = 0;
    virtual void SetFloatValue(const AnimationBoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const AnimationBoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const AnimationBoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const = 0;
    virtual int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const = 0;
    // Inline, so that the animation module's bindings need no code of the
    // renderers' library.
    virtual std::string PropertyPathToAttribute(Object*, const std::string&) const { return std::string(); }
    virtual std::string AttributeToPropertyPath(uint32_t) const { return std::string(); }
};

// Binding kinds of the renderer classes.
enum RendererBindingKind
{
    kBindRendererMaterials = 21,
    kBindRendererMaterialProperties = 22,
    kBindSpriteRendererSprite = 23,
};

// A binding of object references only: no float value.
class ObjectReferenceAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundCurve&, float) const override {}
};

// A binding of float values only: no object references.
class FloatValueAnimationBinding : public IAnimationBinding
{
public:
    void SetPPtrValue(const AnimationBoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const AnimationBoundCurve&) const override { return 0; }
};

// Material slots: the attribute is the slot index.
class RendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    void SetPPtrValue(const AnimationBoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const AnimationBoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const override;
    int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const override;
};

// Material property values for one renderer, kept in its custom properties
// (never in the shared materials). Attribute: bits 0-27 the property (name
// hash, then its id once bound), 28-29 the component, 30-31 the kind.
class RendererMaterialAnimationBinding : public FloatValueAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const override;
    int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const override;
};

// The one instance of each, made at the renderer class's start-up.
const RendererAnimationBinding& GetRendererAnimationBinding();
const RendererMaterialAnimationBinding& GetRendererMaterialAnimationBinding();

// What the renderer classes use of the animation module (GetIAnimation, null
// when the module is absent): the registry of custom bindings, which binds a
// curve of a registered type through the binding's BindValue.
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    virtual void RegisterCustomBinding(int32_t classID, int32_t bindingType, const IAnimationBinding& binding) = 0;
};

// What the material-property binding uses of the realtime GI module
// (GetIGlobalIllumination, null without one): an animated emission colour
// reaches the renderer's realtime lighting.
class IGlobalIllumination
{
public:
    virtual ~IGlobalIllumination() = default;
    // False when the renderer is in no realtime GI system.
    virtual bool SetRendererEmission(Renderer& renderer, const ColorRGBAf& color) = 0;
};

// Registers the material-slot and material-property bindings for class
// Renderer with the animation module; nothing without one.
void RegisterRendererAnimationBindings();
