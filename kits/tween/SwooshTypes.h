#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"

// The tween library works in the script API's value types, on script
// objects (transforms, materials, any script class with named properties).
namespace SwooshKit
{
using VelkoEngine::Color;
using VelkoEngine::Mathf;
using VelkoEngine::Quaternion;
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VelkoEngine::Vector4;

enum class SwooshTweenState : int32_t
{
    Running = 0,
    Paused = 1,
    Complete = 2,
    Destroyed = 3,
};

enum class SwooshUpdateType : int32_t
{
    Update = 0,
    LateUpdate = 1,
    FixedUpdate = 2,
    TimeScaleIndependentUpdate = 3,
};

enum class SwooshLoopType : int32_t
{
    RestartFromBeginning = 0,
    PingPong = 1,
};

enum class SwooshDuplicatePropertyRuleType : int32_t
{
    None = 0,
    RemoveRunningProperty = 1,
    DontAddCurrentProperty = 2,
};

enum class SwooshLogLevel : int32_t
{
    None = 0,
    Info = 1,
    Warn = 2,
    Error = 3,
};

// Bit flags, combinable.
enum class SwooshShakeType : int32_t
{
    Position = 1,
    Scale = 2,
    Eulers = 4,
};
inline SwooshShakeType operator|(SwooshShakeType a, SwooshShakeType b)
{
    return SwooshShakeType(int32_t(a) | int32_t(b));
}
inline bool HasFlag(SwooshShakeType set, SwooshShakeType flag)
{
    return (int32_t(set) & int32_t(flag)) != 0;
}

enum class SwooshSplineType : int32_t
{
    StraightLine = 0,
    QuadraticBezier = 1,
    CubicBezier = 2,
    CatmullRom = 3,
};

enum class SwooshLookAtType : int32_t
{
    None = 0,
    NextPathNode = 1,
    TargetTransform = 2,
};

// A script object a tween holds from native memory: pinned while held, so
// the collector neither frees nor moves it.
class SwooshObjectRef
{
public:
    SwooshObjectRef() = default;
    explicit SwooshObjectRef(Trellis::ScriptObject* object) { Reset(object); }
    SwooshObjectRef(const SwooshObjectRef& other) { Reset(other.m_Object); }
    SwooshObjectRef& operator=(const SwooshObjectRef& other)
    {
        if (this != &other)
            Reset(other.m_Object);
        return *this;
    }
    ~SwooshObjectRef() { Reset(nullptr); }

    void Reset(Trellis::ScriptObject* object);
    Trellis::ScriptObject* get() const { return m_Object; }
    // An engine object counts as present only while it is alive.
    bool IsEngineObject() const { return m_IsEngineObject; }

private:
    Trellis::ScriptObject* m_Object = nullptr;
    uint32_t m_Handle = 0;
    bool m_IsEngineObject = false;
};

// Not null, and for an engine object not destroyed.
bool SwooshIsAlive(Trellis::ScriptObject* object);
// The full script type name of the object ("VelkoEngine.Transform"), or "null".
std::string SwooshTypeName(Trellis::ScriptObject* object);

// The library's own messages go to the script log, or to a sink a test
// or tool installs (level: 0 information, 1 warning, 2 error).
using SwooshLogSink = void (*)(int level, const std::string& message);
SwooshLogSink SetSwooshLogSink(SwooshLogSink sink);
void SwooshLog(int level, const std::string& message);

// Per component and unclamped: start + diff x value.
inline Color AddColor(const Color& a, const Color& b)
{
    return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a);
}
} // namespace SwooshKit
