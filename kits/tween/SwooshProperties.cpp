/*
 * Reads and writes the values a tween changes, either by a name looked up in a registry of typed
 * accessors or through fixed kinds such as position and colour. init stores the owner and settles
 * the ease, prepareForUse reads the current value and works out start and change, and tick eases
 * between them and writes the result. That order matters, because preparing and ticking reach the
 * target and the duration through the owner. Named kinds also need a successful validateTarget
 * first, as it finds their setter. The registry is one static map shared by all tweens.
 */
#include "kits/tween/SwooshProperties.h"

#include <cmath>
#include <map>
#include <typeindex>

#include "kits/tween/Swoosh.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

namespace SwooshKit
{
using VelkoEngine::Transform;

template <class T> T* SwooshAs(Trellis::ScriptObject* object)
{
    // Null is handled before the class is asked for, so callers can pass OwnerTarget() straight
    // in.
    if (object == nullptr || !Trellis::GetObjectClass(object)->IsSubclassOf(Trellis::ClassOf<T>()))
        return nullptr;
    return static_cast<T*>(object);
}
// The template's body is in this source file, so other source files can link only against types
// instantiated explicitly here; a new T used elsewhere needs its own line.
template Transform* SwooshAs<Transform>(Trellis::ScriptObject*);
template VelkoEngine::Material* SwooshAs<VelkoEngine::Material>(Trellis::ScriptObject*);

// ---- Named properties ------------------------------------------------------------

namespace
{
// One registry entry. The function pointers have their types erased so that accessors of any value
// type fit in one map; `type` records the value type they must be cast back to before a call.
struct NamedAccessor
{
    // std::type_index has no default constructor, and the map's operator[] needs a default-made
    // entry, so void fills the place until Register assigns the real type.
    std::type_index type = typeid(void);
    void (*get)() = nullptr;
    void (*set)() = nullptr;
    ptrdiff_t fieldOffset = -1;
};
std::map<std::pair<std::string, std::string>, NamedAccessor>& Accessors()
{
    // Built on first use, so a registration made during another source file's static
    // initialisation still finds a constructed map.
    static std::map<std::pair<std::string, std::string>, NamedAccessor> accessors;
    return accessors;
}
} // namespace

void SwooshTweenUtils::Register(const char* className, const char* name, const std::type_info& type, void (*get)(), void (*set)(),
                                ptrdiff_t fieldOffset)
{
    // A second registration under the same class and name overwrites the first, even with another
    // value type, so a name has one type per class.
    Accessors()[{className, name}] = NamedAccessor{type, get, set, fieldOffset};
}

namespace
{
// The accessor of the object's class or its nearest script parent, or null.
const NamedAccessor* FindAccessor(Trellis::ScriptObject* target, const std::string& name, const std::type_info& type)
{
    if (target != nullptr)
        for (Trellis::ScriptClass* klass = Trellis::GetObjectClass(target); klass != nullptr; klass = klass->GetParent())
        {
            // The object's own class is tried first, so its entry hides a parent's entry of the
            // same name and type.
            auto it = Accessors().find({klass->GetFullName(), name});
            // The value type must match too. Asking for a Material's "color" as a float passes
            // over the Color entry, goes on to the parents and ends in null; without this test the
            // caller would cast the pointer to the wrong signature.
            if (it != Accessors().end() && it->second.type == std::type_index(type))
                return &it->second;
        }
    return nullptr;
}
} // namespace

// One lookup serves both directions: `getter` picks the pointer, and the caller must cast it to
// the matching get or set signature.
void (*SwooshTweenUtils::Find(Trellis::ScriptObject* target, const std::string& name, const std::type_info& type, bool getter))()
{
    if (const NamedAccessor* accessor = FindAccessor(target, name, type))
        return getter ? accessor->get : accessor->set;
    SwooshLog(0, "could not find property with name: " + name);
    return nullptr;
}

ptrdiff_t SwooshTweenUtils::FieldOffset(Trellis::ScriptObject* target, const std::string& name, const std::type_info& type)
{
    // Nothing is logged here, since a property that isn't a plain field is a normal case; -1
    // stands for that and for a name not found.
    const NamedAccessor* accessor = FindAccessor(target, name, type);
    return accessor != nullptr ? accessor->fieldOffset : -1;
}

Color SwooshTweenUtils::unclampedColorLerp(const Color& start, const Color& diff, float value)
{
    // `diff` is a change, not an end colour, and `value` may leave the range 0 to 1, so an
    // overshooting ease carries the channels past the end: 0.2 with a change of 0.5 at 1.2 gives
    // 0.8.
    return Color(start.r + diff.r * value, start.g + diff.g * value, start.b + diff.b * value, start.a + diff.a * value);
}

// The engine's own properties a tween can name.
void RegisterSwooshProperties()
{
    using T = Trellis::ScriptObject;
    // The lambdas capture nothing, so they convert to plain function pointers. Their static_cast
    // relies on FindAccessor returning an entry only for objects whose class chain contains the
    // named class, so class name and cast must stay paired.
    SwooshTweenUtils::registerProperty<Vector3>(
        "VelkoEngine.Transform", "position", [](T* o) { return static_cast<Transform*>(o)->position(); },
        [](T* o, const Vector3& v) { static_cast<Transform*>(o)->set_position(v); });
    SwooshTweenUtils::registerProperty<Vector3>(
        "VelkoEngine.Transform", "localPosition", [](T* o) { return static_cast<Transform*>(o)->localPosition(); },
        [](T* o, const Vector3& v) { static_cast<Transform*>(o)->set_localPosition(v); });
    SwooshTweenUtils::registerProperty<Vector3>(
        "VelkoEngine.Transform", "localScale", [](T* o) { return static_cast<Transform*>(o)->localScale(); },
        [](T* o, const Vector3& v) { static_cast<Transform*>(o)->set_localScale(v); });
    SwooshTweenUtils::registerProperty<Vector3>(
        "VelkoEngine.Transform", "eulerAngles", [](T* o) { return static_cast<Transform*>(o)->eulerAngles(); },
        [](T* o, const Vector3& v) { static_cast<Transform*>(o)->set_eulerAngles(v); });
    SwooshTweenUtils::registerProperty<Vector3>(
        "VelkoEngine.Transform", "localEulerAngles", [](T* o) { return static_cast<Transform*>(o)->localEulerAngles(); },
        [](T* o, const Vector3& v) { static_cast<Transform*>(o)->set_localEulerAngles(v); });
    SwooshTweenUtils::registerProperty<Color>(
        "VelkoEngine.Material", "color", [](T* o) { return static_cast<VelkoEngine::Material*>(o)->color(); },
        [](T* o, const Color& v) { static_cast<VelkoEngine::Material*>(o)->set_color(v); });
    SwooshTweenUtils::registerProperty<float>(
        "VelkoEngine.Camera", "fieldOfView", [](T* o) { return static_cast<VelkoEngine::Camera*>(o)->fieldOfView(); },
        [](T* o, const float& v) { static_cast<VelkoEngine::Camera*>(o)->set_fieldOfView(v); });
    SwooshTweenUtils::registerProperty<float>(
        "VelkoEngine.Camera", "orthographicSize", [](T* o) { return static_cast<VelkoEngine::Camera*>(o)->orthographicSize(); },
        [](T* o, const float& v) { static_cast<VelkoEngine::Camera*>(o)->set_orthographicSize(v); });
}

// ---- The base --------------------------------------------------------------------------

bool AbstractTweenProperty::Equals(const AbstractTweenProperty* other) const
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    const std::string* mine = propertyName();
    const std::string* theirs = other->propertyName();
    // Two named properties compare by name alone; value type, end value and ease play no part. The
    // target isn't compared either, so equal properties can belong to different objects.
    if (mine != nullptr && theirs != nullptr)
        return *mine == *theirs;
    const EqualityKey a = equalityKey();
    const EqualityKey b = other->equalityKey();
    // A family joins different classes that write the same thing. EulerAnglesTweenProperty and
    // RotationTweenProperty both give family 2, so they are equal when their local flags agree,
    // while a position with family 1 differs from both.
    if (a.family != 0 || b.family != 0)
        return a.family == b.family && a.detail == b.detail;
    // With family 0 on both sides the exact class must match, then detail and text, so material
    // colour tweens of two different shader names are not equal.
    return typeid(*this) == typeid(*other) && a.detail == b.detail && a.text == b.text;
}

void AbstractTweenProperty::init(SwooshTween* owner)
{
    _isInitialized = true;
    _ownerTween = owner;
    // An ease set on the property before init wins over the owner's. The pointer then stays
    // through later init calls, until setEaseType or ResetClone changes it.
    if (_easeFunction == nullptr)
        _easeFunction = SwooshTweenUtils::easeFunctionForType(owner->easeType());
}

bool AbstractTweenProperty::validateTarget(Trellis::ScriptObject*)
{
    return true;
}

void AbstractTweenProperty::setEaseType(SwooshEaseType type)
{
    _easeFunction = SwooshTweenUtils::easeFunctionForType(type);
    // A property not yet given to a tween has no owner to tell. With one, the new function is in
    // place before the tween hears of the change.
    if (_ownerTween != nullptr)
        _ownerTween->PropertiesChanged();
}

// Undoes what init set, so the copy takes its ease from the tween it joins next; an ease set on
// the source isn't carried over. Targets and values copied from the source stay until they are
// looked up or computed again.
void AbstractTweenProperty::ResetClone()
{
    _isInitialized = false;
    _ownerTween = nullptr;
    _easeFunction = nullptr;
}

bool AbstractTweenProperty::OwnerIsFrom() const
{
    return _ownerTween != nullptr && _ownerTween->isFrom;
}

Trellis::ScriptObject* AbstractTweenProperty::OwnerTarget() const
{
    return _ownerTween != nullptr ? _ownerTween->target() : nullptr;
}

// ---- Vector, colour and quaternion bases ------------------------------------------------

AbstractVector3TweenProperty::AbstractVector3TweenProperty(const Vector3& endValue, bool isRelative) : _originalEndValue(endValue)
{
    _isRelative = isRelative;
}

bool AbstractVector3TweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    return SwooshAs<Transform>(target) != nullptr;
}

Transform* AbstractVector3TweenProperty::TargetTransform() const
{
    return SwooshAs<Transform>(OwnerTarget());
}

void AbstractVector3TweenProperty::PrepareFrom(const Vector3& current)
{
    SwooshStartValues(OwnerIsFrom(), _isRelative, _originalEndValue, current, _startValue, _endValue, _diffValue);
}

void AbstractVector3TweenProperty::resetWithNewEndValue(const Vector3& endValue)
{
    // prepareForUse computes from the stored end value, so that is replaced first. It also reads
    // the target through the owner, so this may be called only after init.
    _originalEndValue = endValue;
    prepareForUse();
}

AbstractColorTweenProperty::AbstractColorTweenProperty(const Color& endValue, bool isRelative) : _originalEndValue(endValue)
{
    _isRelative = isRelative;
}

namespace
{
// Finds the material to colour: the target itself, or that of a Renderer which is the target or is
// a component of the target GameObject or Transform. Gives null when there is no renderer, which
// users of the result must handle.
VelkoEngine::Material* MaterialOf(Trellis::ScriptObject* target)
{
    if (auto* material = SwooshAs<VelkoEngine::Material>(target))
        return material;
    Trellis::ScriptSystemType* rendererType = Trellis::GetSystemType(Trellis::ClassOf<VelkoEngine::Renderer>());
    VelkoEngine::Ref<VelkoEngine::Renderer> renderer = SwooshAs<VelkoEngine::Renderer>(target);
    if (renderer == nullptr)
    {
        if (auto* gameObject = SwooshAs<VelkoEngine::GameObject>(target))
            renderer = static_cast<VelkoEngine::Renderer*>(gameObject->GetComponent(rendererType));
        else if (auto* transform = SwooshAs<Transform>(target))
            renderer = static_cast<VelkoEngine::Renderer*>(transform->GetComponent(rendererType));
    }
    return renderer ? renderer->material() : nullptr;
}
} // namespace

void AbstractColorTweenProperty::init(SwooshTween* owner)
{
    // Looked up here and not in prepareForUse, as transforms are, so preparing again keeps the
    // same material.
    _target = MaterialOf(owner->target());
    AbstractTweenProperty::init(owner);
}

bool AbstractColorTweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    // Tests only the kind of object. A GameObject without a renderer passes, and init then leaves
    // _target null.
    return SwooshAs<VelkoEngine::Material>(target) != nullptr || SwooshAs<VelkoEngine::GameObject>(target) != nullptr ||
           SwooshAs<Transform>(target) != nullptr || SwooshAs<VelkoEngine::Renderer>(target) != nullptr;
}

void AbstractColorTweenProperty::PrepareFrom(const Color& current)
{
    SwooshStartValues(OwnerIsFrom(), _isRelative, _originalEndValue, current, _startValue, _endValue, _diffValue);
}

bool AbstractQuaternionTweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    return SwooshAs<Transform>(target) != nullptr;
}

// ---- The fixed kinds ---------------------------------------------------------------------

PositionTweenProperty::PositionTweenProperty(const Vector3& endValue, bool isRelative, bool useLocalPosition)
    : SwooshPropertyOf(endValue, isRelative), _useLocalPosition(useLocalPosition)
{
}

void PositionTweenProperty::prepareForUse()
{
    _target = TargetTransform();
    const Vector3 current = _useLocalPosition ? _target->localPosition() : _target->position();
    // A relative from-tween treats the given value as an offset from the current place. At x = 5
    // with 2 given, it starts at 7, ends at 5 and has a change of -2; PrepareFrom would start it
    // at 2.
    if (_isRelative && OwnerIsFrom())
    {
        // Back from the offset to where it stands.
        _startValue = current + _originalEndValue;
        _endValue = current;
        _diffValue = _endValue - _startValue;
        return;
    }
    PrepareFrom(current);
}

void PositionTweenProperty::tick(float t)
{
    const Vector3 value = Lerped(t);
    if (_useLocalPosition)
        _target->set_localPosition(value);
    else
        _target->set_position(value);
}

ScaleTweenProperty::ScaleTweenProperty(const Vector3& endValue, bool isRelative) : SwooshPropertyOf(endValue, isRelative) {}

void ScaleTweenProperty::prepareForUse()
{
    _target = TargetTransform();
    PrepareFrom(_target->localScale());
}

void ScaleTweenProperty::tick(float t)
{
    _target->set_localScale(Lerped(t));
}

EulerAnglesTweenProperty::EulerAnglesTweenProperty(const Vector3& endValue, bool isRelative, bool useLocalEulers)
    : SwooshPropertyOf(endValue, isRelative), _useLocalEulers(useLocalEulers)
{
}

void EulerAnglesTweenProperty::prepareForUse()
{
    _target = TargetTransform();
    // The change is the plain difference of the angles: going from 350 to 10 turns back through
    // 340 degrees, where RotationTweenProperty turns 20 forward.
    PrepareFrom(_useLocalEulers ? _target->localEulerAngles() : _target->eulerAngles());
}

void EulerAnglesTweenProperty::tick(float t)
{
    const Vector3 value = Lerped(t);
    if (_useLocalEulers)
        _target->set_localEulerAngles(value);
    else
        _target->set_eulerAngles(value);
}

RotationTweenProperty::RotationTweenProperty(const Vector3& endValue, bool isRelative, bool useLocalRotation)
    : SwooshPropertyOf(endValue, isRelative), _useLocalRotation(useLocalRotation)
{
}

void RotationTweenProperty::prepareForUse()
{
    _target = TargetTransform();
    PrepareFrom((_useLocalRotation ? _target->localRotation() : _target->rotation()).eulerAngles());
    // A relative to-tween keeps the given offset as its change, so 720 still makes two full turns.
    // Its _endValue holds that offset and not a final angle, so DeltaAngle must not be applied to
    // it. In the other cases, 350 to 10 becomes +20 instead of -340.
    if (!(_isRelative && !OwnerIsFrom()))
    {
        // The short way round on each axis.
        _diffValue = Vector3(Mathf::DeltaAngle(_startValue.x, _endValue.x), Mathf::DeltaAngle(_startValue.y, _endValue.y),
                             Mathf::DeltaAngle(_startValue.z, _endValue.z));
    }
}

void RotationTweenProperty::tick(float t)
{
    const Quaternion value = Quaternion::Euler(Lerped(t));
    if (_useLocalRotation)
        _target->set_localRotation(value);
    else
        _target->set_rotation(value);
}

RotationQuaternionTweenProperty::RotationQuaternionTweenProperty(const Quaternion& endValue, bool isRelative, bool useLocalRotation)
    : SwooshPropertyOf(endValue, isRelative), _useLocalRotation(useLocalRotation)
{
}

void RotationQuaternionTweenProperty::prepareForUse()
{
    _target = SwooshAs<Transform>(OwnerTarget());
    const Quaternion current = _useLocalRotation ? _target->localRotation() : _target->rotation();
    _startValue = OwnerIsFrom() ? _originalEndValue : current;
    _endValue = OwnerIsFrom() ? current : _originalEndValue;
    // The given rotation is multiplied onto the start rotation. A from-tween ignores the relative
    // flag and runs from the given rotation to the current one.
    if (_isRelative && !OwnerIsFrom())
        _endValue = _startValue * _originalEndValue;
}

void RotationQuaternionTweenProperty::tick(float t)
{
    // The eased fraction drives the Slerp directly, so this kind works from its two ends and needs
    // no change value.
    const Quaternion value = Quaternion::Slerp(_startValue, _endValue, Ease(t, 0.0f, 1.0f));
    if (_useLocalRotation)
        _target->set_localRotation(value);
    else
        _target->set_rotation(value);
}

MaterialColorTweenProperty::MaterialColorTweenProperty(const Color& endValue, const std::string& colorName, bool isRelative)
    : SwooshPropertyOf(endValue, isRelative), _materialColorName(colorName)
{
}

void MaterialColorTweenProperty::prepareForUse()
{
    // Resolved once per preparation, so tick doesn't have to build a script string and look the
    // name up at each step.
    _nameID = VelkoEngine::Shader::PropertyToID(Trellis::NewString(_materialColorName.c_str()));
    PrepareFrom(VelkoEngine::Object::op_Implicit(_target) ? _target->GetColor(_nameID) : Color());
}

void MaterialColorTweenProperty::tick(float t)
{
    // Tested at each step because _target may be null; the tween then runs on without writing.
    if (VelkoEngine::Object::op_Implicit(_target))
        _target->SetColor(_nameID, Lerped(t));
}

// ---- Generic kinds -------------------------------------------------------------------------

void IntTweenProperty::tick(float t)
{
    const float value = Ease(t, float(_startValue), float(_diffValue));
    // Rounds to the nearest whole number, with halves going away from zero; a bare cast would cut
    // 2.9 down to 2.
    _setter(int(std::round(value)));
}

bool Vector3XTweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    // The named property is a whole Vector3, so this fills _vectorSetter. The inherited lookup
    // would search for a float of that name, and _setter stays empty.
    _vectorSetter = SwooshTweenUtils::setterForProperty<Vector3>(target, _propertyName);
    return bool(_vectorSetter);
}

void Vector3XTweenProperty::prepareForUse()
{
    // Kept in a member because tick reads the vector again at each step.
    _getter = SwooshTweenUtils::getterForProperty<Vector3>(OwnerTarget(), _propertyName);
    const Vector3 vector = _getter ? _getter() : Vector3();
    const float current = Component() == 0 ? vector.x : Component() == 1 ? vector.y : vector.z;
    SwooshStartValues(OwnerIsFrom(), _isRelative, _originalEndValue, current, _startValue, _endValue, _diffValue);
}

void Vector3XTweenProperty::tick(float t)
{
    // Reading afresh keeps changes made meanwhile to the other two components. Tweens of x and y
    // on one position can thus run together, where a vector stored at the start would undo the
    // other's step.
    Vector3 vector = _getter ? _getter() : Vector3();
    const float value = Ease(t, _startValue, _diffValue);
    (Component() == 0 ? vector.x : Component() == 1 ? vector.y : vector.z) = value;
    _vectorSetter(vector);
}

SwooshPropertyPtr Vector3YTweenProperty::clone() const
{
    // The inherited clone would build a Vector3XTweenProperty, whose Component() is 0, and the
    // copy would move x instead of y.
    auto copy = std::make_shared<Vector3YTweenProperty>(*this);
    copy->ResetClone();
    return copy;
}

SwooshPropertyPtr Vector3ZTweenProperty::clone() const
{
    // Needed for the same reason as in the y kind: the copy must keep a Component() of 2.
    auto copy = std::make_shared<Vector3ZTweenProperty>(*this);
    copy->ResetClone();
    return copy;
}

// ---- Shake ---------------------------------------------------------------------------------

ShakeTweenProperty::ShakeTweenProperty(const Vector3& shakeMagnitude, SwooshShakeType shakeType, int frameMod, bool useLocalProperties)
    : _shakeMagnitude(shakeMagnitude), _shakeType(shakeType), _frameMod(frameMod), _useLocalProperties(useLocalProperties)
{
    _isRelative = true;
}

bool ShakeTweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    return SwooshAs<Transform>(target) != nullptr;
}

void ShakeTweenProperty::prepareForUse()
{
    _target = SwooshAs<Transform>(OwnerTarget());
    _frameCount = 0;
    // Only values whose flag is set are read, and tick tests the same flags before using them, so
    // the two sets of tests must stay in step.
    if (HasFlag(_shakeType, SwooshShakeType::Position))
        _startPosition = _useLocalProperties ? _target->localPosition() : _target->position();
    if (HasFlag(_shakeType, SwooshShakeType::Eulers))
        _startEulers = _useLocalProperties ? _target->localEulerAngles() : _target->eulerAngles();
    if (HasFlag(_shakeType, SwooshShakeType::Scale))
        _startScale = _target->localScale();
}

Vector3 ShakeTweenProperty::randomDiminishingTarget(float falloff) const
{
    // Drawing into locals fixes the order x, y, z; as constructor arguments the draws could happen
    // in any order.
    const float x = VelkoEngine::Random::Range(-_shakeMagnitude.x, _shakeMagnitude.x);
    const float y = VelkoEngine::Random::Range(-_shakeMagnitude.y, _shakeMagnitude.y);
    const float z = VelkoEngine::Random::Range(-_shakeMagnitude.z, _shakeMagnitude.z);
    // A magnitude of 4 with a falloff of 0.25 keeps the offset on that axis between -1 and 1.
    return Vector3(x * falloff, y * falloff, z * falloff);
}

void ShakeTweenProperty::tick(float t)
{
    // The counter moves only when _frameMod is above 1. With 3, ticks 1 and 2 return here and tick
    // 3 writes.
    if (_frameMod > 1 && ++_frameCount % _frameMod != 0)
        return;
    // Falls from 1 to 0 as the ease rises from 0 to 1, so the offsets shrink towards the stored
    // start values.
    const float falloff = 1.0f - Ease(t, 0.0f, 1.0f);
    if (HasFlag(_shakeType, SwooshShakeType::Position))
    {
        // Added to the stored start and not to the current position, so offsets don't pile up from
        // step to step.
        const Vector3 value = _startPosition + randomDiminishingTarget(falloff);
        if (_useLocalProperties)
            _target->set_localPosition(value);
        else
            _target->set_position(value);
    }
    if (HasFlag(_shakeType, SwooshShakeType::Eulers))
    {
        const Vector3 value = _startEulers + randomDiminishingTarget(falloff);
        if (_useLocalProperties)
            _target->set_localEulerAngles(value);
        else
            _target->set_eulerAngles(value);
    }
    // Each flagged part draws its own random offset from the same magnitude. Scale is written
    // locally whatever _useLocalProperties says.
    if (HasFlag(_shakeType, SwooshShakeType::Scale))
        _target->set_localScale(_startScale + randomDiminishingTarget(falloff));
}
} // namespace SwooshKit
