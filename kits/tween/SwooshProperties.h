/*
 * Declares the properties a tween can change and the registry that reaches them by class and
 * property name. AbstractTweenProperty is the common interface: init attaches a property to its
 * tween, prepareForUse captures start and change, and tick writes one eased step. Fixed kinds
 * write to a Transform or Material directly, while generic kinds write through an accessor found
 * by name in validateTarget. SwooshPropertyOf sits between a kind and its base to supply cloning,
 * and a clone has no owner until init is called on it. The owner must outlive the steps, since its
 * duration is read at each one.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "kits/tween/SwooshTween.h"

namespace SwooshKit
{
// Named properties of any script object: a registry of accessors by the
// script class's full name ("VelkoEngine.Transform") and the property's name.
// A class answers for its own properties and those of its script parents.
template <class V> using SwooshGetFunction = V (*)(Trellis::ScriptObject* target);
// The target is passed as the base type, so setters of different script classes share one
// signature for a given V.
template <class V> using SwooshSetFunction = void (*)(Trellis::ScriptObject* target, const V& value);

// Pairs a target with its setter, without owning the target. When no accessor was found it is
// empty, and calling it then would go through a null pointer, so test it first.
template <class V> struct SwooshSetter
{
    Trellis::ScriptObject* target = nullptr;
    SwooshSetFunction<V> set = nullptr;
    // Tests the function alone. From setterForProperty that is enough, because a null target finds
    // no function either.
    explicit operator bool() const { return set != nullptr; }
    void operator()(const V& value) const { set(target, value); }
};
// The reading counterpart. The kinds that read through it use a default value when it is empty.
template <class V> struct SwooshGetter
{
    Trellis::ScriptObject* target = nullptr;
    SwooshGetFunction<V> get = nullptr;
    explicit operator bool() const { return get != nullptr; }
    V operator()() const { return get(target); }
};

// Static helpers around the shared registry. The public templates know V at compile time, while
// the private functions work on erased pointers and a type_info, so the casts between the two stay
// inside this struct.
struct SwooshTweenUtils
{
    static SwooshEaseFunction easeFunctionForType(SwooshEaseType type) { return SwooshEaseFunctionFor(type); }

    // Registers (or replaces) a named property of a script class.
    template <class V> static void registerProperty(const char* className, const char* name, SwooshGetFunction<V> get, SwooshSetFunction<V> set)
    {
        // A function pointer may be cast to another type and back, provided it is called with its
        // original type; typeid(V) is stored so that lookups can check this. -1 marks a property
        // with no field to write straight.
        Register(className, name, typeid(V), reinterpret_cast<void (*)()>(get), reinterpret_cast<void (*)()>(set), -1);
    }
    // A property that is a plain field of the script class
    // (`registerField<&MyScript::speed>("Game.MyScript", "speed")`): read and
    // written like any other, and a float tween writes it straight.
    template <auto Field> static void registerField(const char* className, const char* name)
    {
        using Class = typename MemberPointerTraits<decltype(Field)>::Class;
        using V = typename MemberPointerTraits<decltype(Field)>::Value;
        // Both lambdas cast down from ScriptObject, so another kind of class is stopped here at
        // compile time.
        static_assert(std::is_base_of_v<Trellis::ScriptObject, Class>, "a field of a script class");
        // Field is a template argument, so there is nothing to capture and the lambda converts to
        // a function pointer.
        const SwooshGetFunction<V> get = [](Trellis::ScriptObject* o) -> V { return static_cast<Class*>(o)->*Field; };
        const SwooshSetFunction<V> set = [](Trellis::ScriptObject* o, const V& v) { static_cast<Class*>(o)->*Field = v; };
        // The field's place from the start of the script object.
        alignas(Class) unsigned char storage[sizeof(Class)];
        Class* probe = reinterpret_cast<Class*>(storage);
        // Measured from the ScriptObject part of the class because fieldForProperty adds it to a
        // ScriptObject pointer. A field 24 bytes into a class whose ScriptObject part starts at 0
        // gets offset 24.
        const ptrdiff_t offset = reinterpret_cast<unsigned char*>(&(probe->*Field)) -
                                 reinterpret_cast<unsigned char*>(static_cast<Trellis::ScriptObject*>(probe));
        Register(className, name, typeid(V), reinterpret_cast<void (*)()>(get), reinterpret_cast<void (*)()>(set), offset);
    }
    // Null (with "could not find property with name: ") when the object's
    // class has no property of that name and value type.
    template <class V> static SwooshSetter<V> setterForProperty(Trellis::ScriptObject* targetObject, const std::string& propertyName)
    {
        // Find matches on typeid(V), so the cast restores the type used at registration. A missing
        // property yields a setter that tests false.
        return {targetObject, reinterpret_cast<SwooshSetFunction<V>>(Find(targetObject, propertyName, typeid(V), false))};
    }
    template <class V> static SwooshGetter<V> getterForProperty(Trellis::ScriptObject* targetObject, const std::string& propertyName)
    {
        // `true` asks for the getter. The wrong flag would still compile, and a setter would be
        // called as a getter.
        return {targetObject, reinterpret_cast<SwooshGetFunction<V>>(Find(targetObject, propertyName, typeid(V), true))};
    }
    // The field itself when the property was registered as a plain field,
    // else null (nothing logged).
    template <class V> static V* fieldForProperty(Trellis::ScriptObject* targetObject, const std::string& propertyName)
    {
        const ptrdiff_t offset = FieldOffset(targetObject, propertyName, typeid(V));
        // An offset of 0 is a field too; only a negative one means none. The result points into
        // the target, so it lasts no longer than the object stays alive and in place.
        return offset >= 0 ? reinterpret_cast<V*>(reinterpret_cast<unsigned char*>(targetObject) + offset) : nullptr;
    }

    static Color unclampedColorLerp(const Color& start, const Color& diff, float value);
    // Takes a start and a change, not two ends: 2 with a change of 4 at 1.1 gives 6.4.
    static Vector2 unclampedVector2Lerp(const Vector2& start, const Vector2& diff, float value) { return start + diff * value; }
    static Vector3 unclampedVector3Lerp(const Vector3& start, const Vector3& diff, float value) { return start + diff * value; }
    static Vector4 unclampedVector4Lerp(const Vector4& start, const Vector4& diff, float value) { return start + diff * value; }

private:
    // Splits a member pointer's type: `float MyScript::*` gives Class MyScript and Value float.
    // This general form has no body, so registerField with anything else doesn't compile.
    template <class M> struct MemberPointerTraits;
    template <class C, class V> struct MemberPointerTraits<V C::*>
    {
        using Class = C;
        using Value = V;
    };
    // `fieldOffset` below 0: the property is not a plain field.
    static void Register(const char* className, const char* name, const std::type_info& type, void (*get)(), void (*set)(),
                         ptrdiff_t fieldOffset);
    static ptrdiff_t FieldOffset(Trellis::ScriptObject* target, const std::string& name, const std::type_info& type);
    static void (*Find(Trellis::ScriptObject* target, const std::string& name, const std::type_info& type, bool getter))();
};

// Start, end and change from the given value and the target's current one:
// a from-tween runs from the given value to the current one, a relative
// to-tween moves by the given value.
template <class V> void SwooshStartValues(bool isFrom, bool isRelative, const V& given, const V& current, V& start, V& end, V& diff)
{
    // With current 5 and given 2, a to-tween gets start 5 and diff -3, a from-tween start 2 and
    // diff 3, and a relative to-tween start 5 and diff 2, landing on 7. In that last case `end`
    // stays 2, the offset, so steps must use start and diff.
    start = isFrom ? given : current;
    end = isFrom ? current : given;
    // isRelative has no effect on a from-tween here; PositionTweenProperty handles that pair
    // itself.
    diff = isRelative && !isFrom ? given : end - start;
}

// One value of a tween's target: how it reads its start and writes each step.
class AbstractTweenProperty
{
public:
    // Virtual so that a kind can be destroyed through a pointer to this base.
    virtual ~AbstractTweenProperty() = default;

    bool isInitialized() const { return _isInitialized; }
    SwooshTween* ownerTween() const { return _ownerTween; }

    // Duplicate detection (see EqualityKey).
    bool Equals(const AbstractTweenProperty* other) const;
    // Must come before prepareForUse and tick, which use the owner stored here. An override has to
    // call this version as well, as the colour base does.
    virtual void init(SwooshTween* owner);
    // More than a test for some kinds: the named ones store their setter here and
    // FloatTweenProperty its field, so their tick depends on this having returned true.
    virtual bool validateTarget(Trellis::ScriptObject* target);
    // The time counts from the start of the run, not from the last step, and is in the same unit
    // as the owner's duration.
    virtual void tick(float totalElapsedTime) = 0;
    // Reads the target's current value anew, so calling it again restarts the tween from where the
    // target now stands.
    virtual void prepareForUse() = 0;
    // A copy not attached to any tween.
    virtual SwooshPropertyPtr clone() const = 0;
    void setEaseType(SwooshEaseType type);
    SwooshEaseFunction easeFunction() const { return _easeFunction; }
    virtual const char* typeName() const = 0;
    // The generic kinds' property name; null for the fixed kinds.
    virtual const std::string* propertyName() const { return nullptr; }

protected:
    // Kinds that count as the same property: a shared family (with a detail
    // such as the local flag), or 0 for "the same exact kind".
    struct EqualityKey
    {
        // If either side's family isn't 0, family and detail decide and the text is not looked at.
        int family = 0;
        int detail = 0;
        std::string text;
    };
    virtual EqualityKey equalityKey() const { return {}; }
    void ResetClone();
    // The ease at the owner's time; a tween of no duration is at its end
    // (0 / 0 would give NaN).
    float Ease(float t, float b, float c) const
    {
        const float d = OwnerDuration();
        // Any duration of 0 or less takes the second call. With b 5, c 2 and a linear ease it
        // gives 7, whatever t is.
        return d > 0.0f ? _easeFunction(t, b, c, d) : _easeFunction(1.0f, b, c, 1.0f);
    }
    // Needs an owner; unlike OwnerIsFrom and OwnerTarget it doesn't test for null.
    float OwnerDuration() const { return _ownerTween->duration; }
    bool OwnerIsFrom() const;
    Trellis::ScriptObject* OwnerTarget() const;

    bool _isInitialized = false;
    bool _isRelative = false;
    // Set by init and cleared by ResetClone; not owned.
    SwooshTween* _ownerTween = nullptr;
    // Null until init or setEaseType fills it, and Ease calls it without a test.
    SwooshEaseFunction _easeFunction = nullptr;
};

// Supplies clone for a kind that passes itself as Derived, so the copy has the kind's full type. A
// class deriving further from such a kind must override clone again, as Vector3YTweenProperty
// does.
template <class Derived, class Base> class SwooshPropertyOf : public Base
{
public:
    using Base::Base;
    SwooshPropertyPtr clone() const override
    {
        // The copy constructor brings over every field, the owner included, so ResetClone has to
        // run before the copy is handed out.
        auto copy = std::make_shared<Derived>(static_cast<const Derived&>(*this));
        copy->ResetClone();
        return copy;
    }
};

// Shared part of the kinds that ease three components of a Transform. In prepareForUse a kind sets
// _target and calls PrepareFrom; in tick it writes a value made from Lerped(t).
class AbstractVector3TweenProperty : public AbstractTweenProperty
{
public:
    bool validateTarget(Trellis::ScriptObject* target) override;
    // A new given value; the start is read again from the target.
    void resetWithNewEndValue(const Vector3& endValue);

protected:
    AbstractVector3TweenProperty(const Vector3& endValue, bool isRelative);
    // Start, end and change from the target's current value (`current`).
    void PrepareFrom(const Vector3& current);
    // Null when there is no owner or its target isn't a Transform.
    VelkoEngine::Transform* TargetTransform() const;
    // One eased fraction moves all three axes together. It isn't clamped, so an overshooting ease
    // goes past the end.
    Vector3 Lerped(float t) const { return _startValue + _diffValue * Ease(t, 0.0f, 1.0f); }

    VelkoEngine::Transform* _target = nullptr;
    // Kept as given, so preparing again doesn't build on values computed before.
    Vector3 _originalEndValue;
    Vector3 _startValue;
    Vector3 _endValue;
    Vector3 _diffValue;
};

// Shared part of the material colour kind. It overrides init because the tween's target may be a
// GameObject, Transform or Renderer, from which the material has to be found first.
class AbstractColorTweenProperty : public AbstractTweenProperty
{
public:
    void init(SwooshTween* owner) override;
    bool validateTarget(Trellis::ScriptObject* target) override;

protected:
    AbstractColorTweenProperty(const Color& endValue, bool isRelative);
    void PrepareFrom(const Color& current);
    Color Lerped(float t) const { return SwooshTweenUtils::unclampedColorLerp(_startValue, _diffValue, Ease(t, 0.0f, 1.0f)); }

    // May be null after init, when the target has no renderer.
    VelkoEngine::Material* _target = nullptr;
    Color _originalEndValue;
    Color _startValue;
    Color _endValue;
    Color _diffValue;
};

// Unlike the vector and colour bases it holds no change value: a rotation is interpolated between
// its two ends, so _endValue must be a real rotation even for a relative tween.
class AbstractQuaternionTweenProperty : public AbstractTweenProperty
{
public:
    bool validateTarget(Trellis::ScriptObject* target) override;

protected:
    AbstractQuaternionTweenProperty(const Quaternion& endValue, bool isRelative) : _originalEndValue(endValue) { _isRelative = isRelative; }

    VelkoEngine::Transform* _target = nullptr;
    Quaternion _originalEndValue;
    Quaternion _startValue;
    Quaternion _endValue;
};

class PositionTweenProperty final : public SwooshPropertyOf<PositionTweenProperty, AbstractVector3TweenProperty>
{
public:
    PositionTweenProperty(const Vector3& endValue, bool isRelative = false, bool useLocalPosition = false);
    bool useLocalPosition() const { return _useLocalPosition; }
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "PositionTweenProperty"; }

protected:
    // The detail keeps local and world positions apart, so one tween of each doesn't count as a
    // duplicate.
    EqualityKey equalityKey() const override { return {1, _useLocalPosition ? 1 : 0, {}}; }

private:
    bool _useLocalPosition;
};

class ScaleTweenProperty final : public SwooshPropertyOf<ScaleTweenProperty, AbstractVector3TweenProperty>
{
public:
    ScaleTweenProperty(const Vector3& endValue, bool isRelative = false);
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "ScaleTweenProperty"; }

protected:
    EqualityKey equalityKey() const override { return {3, 0, {}}; }
};

class EulerAnglesTweenProperty final : public SwooshPropertyOf<EulerAnglesTweenProperty, AbstractVector3TweenProperty>
{
public:
    EulerAnglesTweenProperty(const Vector3& endValue, bool isRelative = false, bool useLocalEulers = false);
    bool useLocalEulers() const { return _useLocalEulers; }
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "EulerAnglesTweenProperty"; }

protected:
    // Family 2 is shared with RotationTweenProperty, so one of each with the same local flag
    // counts as a duplicate.
    EqualityKey equalityKey() const override { return {2, _useLocalEulers ? 1 : 0, {}}; }

private:
    bool _useLocalEulers;
};

// Takes Euler angles but writes a quaternion, and turns the short way on each axis unless it is a
// relative to-tween.
class RotationTweenProperty final : public SwooshPropertyOf<RotationTweenProperty, AbstractVector3TweenProperty>
{
public:
    RotationTweenProperty(const Vector3& endValue, bool isRelative = false, bool useLocalRotation = false);
    bool useLocalRotation() const { return _useLocalRotation; }
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "RotationTweenProperty"; }

protected:
    EqualityKey equalityKey() const override { return {2, _useLocalRotation ? 1 : 0, {}}; }

private:
    bool _useLocalRotation;
};

class RotationQuaternionTweenProperty final : public SwooshPropertyOf<RotationQuaternionTweenProperty, AbstractQuaternionTweenProperty>
{
public:
    RotationQuaternionTweenProperty(const Quaternion& endValue, bool isRelative = false, bool useLocalRotation = false);
    bool useLocalRotation() const { return _useLocalRotation; }
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "RotationQuaternionTweenProperty"; }

protected:
    // Family 0 means it equals only its own class with the same local flag, not the two kinds that
    // take Euler angles.
    EqualityKey equalityKey() const override { return {0, _useLocalRotation ? 1 : 0, {}}; }

private:
    bool _useLocalRotation;
};

class MaterialColorTweenProperty final : public SwooshPropertyOf<MaterialColorTweenProperty, AbstractColorTweenProperty>
{
public:
    MaterialColorTweenProperty(const Color& endValue, const std::string& colorName = "_Color", bool isRelative = false);
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "MaterialColorTweenProperty"; }

protected:
    // The shader's colour name is the text, so tweens of two different colours on one material are
    // not duplicates.
    EqualityKey equalityKey() const override { return {0, 0, _materialColorName}; }

private:
    std::string _materialColorName;
    // Filled from the name by prepareForUse, so it means nothing before that.
    int32_t _nameID = 0;
};

// The generic kinds: a property of any object found by name.
template <class V> class GenericTweenProperty : public AbstractTweenProperty
{
public:
    const std::string* propertyName() const override { return &_propertyName; }
    bool validateTarget(Trellis::ScriptObject* target) override
    {
        // Kept for tick. A null target, an unknown name or another value type leaves it empty and
        // makes this return false, after Find has logged the name.
        _setter = SwooshTweenUtils::setterForProperty<V>(target, _propertyName);
        return bool(_setter);
    }
    void prepareForUse() override
    {
        // Needed only for the starting value, so it isn't kept. If it is empty, the current value
        // counts as V().
        const SwooshGetter<V> getter = SwooshTweenUtils::getterForProperty<V>(OwnerTarget(), _propertyName);
        SwooshStartValues(OwnerIsFrom(), _isRelative, _originalEndValue, getter ? getter() : V(), _startValue, _endValue, _diffValue);
    }

protected:
    GenericTweenProperty(const std::string& name, const V& endValue, bool isRelative) : _originalEndValue(endValue), _propertyName(name)
    {
        _isRelative = isRelative;
    }

    // What each step reads first.
    SwooshSetter<V> _setter;
    V _startValue{};
    V _diffValue{};
    V _originalEndValue{};
    V _endValue{};
    std::string _propertyName;
};

// Steps value types whose components move together: one eased fraction scales the whole change.
template <class Derived, class V> class LerpedGenericProperty : public SwooshPropertyOf<Derived, GenericTweenProperty<V>>
{
public:
    using SwooshPropertyOf<Derived, GenericTweenProperty<V>>::SwooshPropertyOf;
    void tick(float t) override
    {
        const float eased = this->Ease(t, 0.0f, 1.0f);
        // Chosen at compile time: Color goes through its helper, while the other types need + and
        // a product with a float.
        if constexpr (std::is_same_v<V, Color>)
            this->_setter(SwooshTweenUtils::unclampedColorLerp(this->_startValue, this->_diffValue, eased));
        else
            this->_setter(this->_startValue + this->_diffValue * eased);
    }
};

// The vector and colour kinds here differ only in V and the name they report. The named property
// must be registered with exactly that V, as nothing is converted.
class Vector2TweenProperty final : public LerpedGenericProperty<Vector2TweenProperty, Vector2>
{
public:
    Vector2TweenProperty(const std::string& name, const Vector2& endValue, bool isRelative = false)
        : LerpedGenericProperty(name, endValue, isRelative)
    {
    }
    const char* typeName() const override { return "Vector2TweenProperty"; }
};
class Vector3TweenProperty final : public LerpedGenericProperty<Vector3TweenProperty, Vector3>
{
public:
    Vector3TweenProperty(const std::string& name, const Vector3& endValue, bool isRelative = false)
        : LerpedGenericProperty(name, endValue, isRelative)
    {
    }
    const char* typeName() const override { return "Vector3TweenProperty"; }
};
class Vector4TweenProperty final : public LerpedGenericProperty<Vector4TweenProperty, Vector4>
{
public:
    Vector4TweenProperty(const std::string& name, const Vector4& endValue, bool isRelative = false)
        : LerpedGenericProperty(name, endValue, isRelative)
    {
    }
    const char* typeName() const override { return "Vector4TweenProperty"; }
};
// Reaches a registered Color property of any script class, whereas MaterialColorTweenProperty sets
// a shader colour by its name.
class ColorTweenProperty final : public LerpedGenericProperty<ColorTweenProperty, Color>
{
public:
    ColorTweenProperty(const std::string& name, const Color& endValue, bool isRelative = false)
        : LerpedGenericProperty(name, endValue, isRelative)
    {
    }
    const char* typeName() const override { return "ColorTweenProperty"; }
};

class FloatTweenProperty final : public SwooshPropertyOf<FloatTweenProperty, GenericTweenProperty<float>>
{
public:
    FloatTweenProperty(const std::string& name, float endValue, bool isRelative = false) : SwooshPropertyOf(name, endValue, isRelative) {}
    bool validateTarget(Trellis::ScriptObject* target) override
    {
        // Assigned on each call, null included, so no pointer into an earlier target is left. The
        // base call still runs because it fills the setter and decides the result.
        _field = SwooshTweenUtils::fieldForProperty<float>(target, _propertyName);
        return GenericTweenProperty<float>::validateTarget(target);
    }
    void tick(float t) override
    {
        // Start and change go straight into the ease, so its result is already the value to write.
        const float value = Ease(t, _startValue, _diffValue);
        if (_field != nullptr)
            *_field = value;
        else
            _setter(value);
    }
    const char* typeName() const override { return "FloatTweenProperty"; }

    // The target's field when the property is a plain one (the target is
    // pinned while its tween holds it), else null; the setter otherwise;
    // and the values a step eases.
    float* field() const { return _field; }
    const SwooshSetter<float>& setter() const { return _setter; }
    float startValue() const { return _startValue; }
    float diffValue() const { return _diffValue; }

private:
    float* _field = nullptr;
};

class IntTweenProperty final : public SwooshPropertyOf<IntTweenProperty, GenericTweenProperty<int>>
{
public:
    IntTweenProperty(const std::string& name, int endValue, bool isRelative = false) : SwooshPropertyOf(name, endValue, isRelative) {}
    // Eases in float and then rounds, so values beyond 16777216 may not be hit exactly.
    void tick(float t) override;
    const char* typeName() const override { return "IntTweenProperty"; }
};

// One component of a named vector: the whole vector is read, the component
// eased, the vector written back.
class Vector3XTweenProperty : public SwooshPropertyOf<Vector3XTweenProperty, GenericTweenProperty<float>>
{
public:
    // `name` is the Vector3 property, such as "position", while endValue applies to the one
    // component.
    Vector3XTweenProperty(const std::string& name, float endValue, bool isRelative = false) : SwooshPropertyOf(name, endValue, isRelative) {}
    bool validateTarget(Trellis::ScriptObject* target) override;
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "Vector3XTweenProperty"; }

protected:
    // 0, 1 and 2 select x, y and z; preparing and ticking are shared by the three kinds and differ
    // only through this.
    virtual int Component() const { return 0; }

private:
    // Found by validateTarget, while _getter is found by prepareForUse, so both must have run
    // before tick.
    SwooshSetter<Vector3> _vectorSetter;
    SwooshGetter<Vector3> _getter;
};
class Vector3YTweenProperty final : public Vector3XTweenProperty
{
public:
    using Vector3XTweenProperty::Vector3XTweenProperty;
    SwooshPropertyPtr clone() const override;
    const char* typeName() const override { return "Vector3YTweenProperty"; }

protected:
    int Component() const override { return 1; }
};
class Vector3ZTweenProperty final : public Vector3XTweenProperty
{
public:
    using Vector3XTweenProperty::Vector3XTweenProperty;
    SwooshPropertyPtr clone() const override;
    const char* typeName() const override { return "Vector3ZTweenProperty"; }

protected:
    int Component() const override { return 2; }
};

// Moves a Transform off its stored start by random offsets that shrink over the duration. The
// flags choose position, Euler angles and scale in any mix.
class ShakeTweenProperty final : public SwooshPropertyOf<ShakeTweenProperty, AbstractTweenProperty>
{
public:
    // A frameMod of 1 or less writes at each tick; a higher one writes at every tick whose count
    // it divides.
    ShakeTweenProperty(const Vector3& shakeMagnitude, SwooshShakeType shakeType = SwooshShakeType::Position, int frameMod = 1,
                       bool useLocalProperties = false);
    bool useLocalProperties() const { return _useLocalProperties; }
    bool validateTarget(Trellis::ScriptObject* target) override;
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "ShakeTweenProperty"; }

protected:
    // Only the flags are compared, so two position shakes of different magnitude are duplicates,
    // while a position shake and a scale shake are not.
    EqualityKey equalityKey() const override { return {0, int(_shakeType), {}}; }

private:
    Vector3 randomDiminishingTarget(float falloff) const;

    VelkoEngine::Transform* _target = nullptr;
    Vector3 _shakeMagnitude;
    // This and the two stored values below are read by prepareForUse only when their flag is set.
    Vector3 _startPosition;
    Vector3 _startScale;
    Vector3 _startEulers;
    SwooshShakeType _shakeType;
    // Ticks since the last prepareForUse, counted only while _frameMod is above 1.
    int _frameCount = 0;
    int _frameMod;
    bool _useLocalProperties;
};

// Script-side casts: the object as T when its script class is T's or derives
// from it, else null.
template <class T> T* SwooshAs(Trellis::ScriptObject* object);
} // namespace SwooshKit
