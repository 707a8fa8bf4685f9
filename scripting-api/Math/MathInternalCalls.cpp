#include "Runtime/Math/MathScriptBindings.h"
#include "Runtime/Math/Random.h"
#include "scripting-api/Math/MathScriptRegistration.h"

namespace
{
template <class Function> void Add(const char* name, Function function)
{
    ScriptingAddInternalCall(name, reinterpret_cast<const void*>(function));
}

// Bounds
void RegisterBoundsContains()
{
    Add("VelkoEngine.Bounds::INTERNAL_CALL_Internal_Contains", &ScriptBoundsContains);
}
void RegisterBoundsSqrDistance()
{
    Add("VelkoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", &ScriptBoundsSqrDistance);
}
void RegisterBoundsIntersectRay()
{
    Add("VelkoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", &ScriptBoundsIntersectRay);
}
void RegisterBoundsGetClosestPoint()
{
    Add("VelkoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", &ScriptBoundsClosestPoint);
}

// Matrix4x4
void RegisterMatrixInverse()
{
    Add("VelkoEngine.Matrix4x4::INTERNAL_CALL_Inverse", &ScriptMatrixInverse);
}
void RegisterMatrixTranspose()
{
    Add("VelkoEngine.Matrix4x4::INTERNAL_CALL_Transpose", &ScriptMatrixTranspose);
}
void RegisterMatrixInvert()
{
    Add("VelkoEngine.Matrix4x4::INTERNAL_CALL_Invert", &ScriptMatrixInvert);
}
void RegisterMatrixIsIdentity()
{
    Add("VelkoEngine.Matrix4x4::get_isIdentity", &ScriptMatrixIsIdentity);
}
void RegisterMatrixTRS()
{
    Add("VelkoEngine.Matrix4x4::INTERNAL_CALL_TRS", &ScriptMatrixTRS);
}
void RegisterMatrixOrtho()
{
    Add("VelkoEngine.Matrix4x4::Ortho", &ScriptMatrixOrtho);
}
void RegisterMatrixPerspective()
{
    Add("VelkoEngine.Matrix4x4::Perspective", &ScriptMatrixPerspective);
}

// Quaternion
void RegisterQuaternionLookRotation()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_LookRotation", &ScriptQuaternionLookRotation);
}
void RegisterQuaternionSlerp()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_Slerp", &ScriptQuaternionSlerp);
}
void RegisterQuaternionLerp()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_Lerp", &ScriptQuaternionLerp);
}
void RegisterQuaternionInverse()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_Inverse", &ScriptQuaternionInverse);
}
void RegisterQuaternionToEulerRad()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &ScriptQuaternionToEulerRad);
}
void RegisterQuaternionFromEulerRad()
{
    Add("VelkoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &ScriptQuaternionFromEulerRad);
}

// Random
void RegisterRandomRangeInt()
{
    Add("VelkoEngine.Random::RandomRangeInt", &ScriptRandomRangeInt);
}
void RegisterRandomRange()
{
    Add("VelkoEngine.Random::Range", &ScriptRandomRange);
}
void RegisterRandomValue()
{
    Add("VelkoEngine.Random::get_value", &ScriptRandomValue);
}
void RegisterRandomInsideUnitSphere()
{
    Add("VelkoEngine.Random::get_insideUnitSphere", &ScriptRandomInsideUnitSphere);
}

// Vector3
void RegisterVector3Slerp()
{
    Add("VelkoEngine.Vector3::INTERNAL_CALL_Slerp", &ScriptVector3Slerp);
}

const InternalCallRegistration kRegistrations[] = {
    {"VelkoEngine.Bounds", &RegisterBoundsContains},
    {"VelkoEngine.Bounds", &RegisterBoundsSqrDistance},
    {"VelkoEngine.Bounds", &RegisterBoundsIntersectRay},
    {"VelkoEngine.Bounds", &RegisterBoundsGetClosestPoint},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixInverse},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixTranspose},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixInvert},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixIsIdentity},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixTRS},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixOrtho},
    {"VelkoEngine.Matrix4x4", &RegisterMatrixPerspective},
    {"VelkoEngine.Quaternion", &RegisterQuaternionLookRotation},
    {"VelkoEngine.Quaternion", &RegisterQuaternionSlerp},
    {"VelkoEngine.Quaternion", &RegisterQuaternionLerp},
    {"VelkoEngine.Quaternion", &RegisterQuaternionInverse},
    {"VelkoEngine.Quaternion", &RegisterQuaternionToEulerRad},
    {"VelkoEngine.Quaternion", &RegisterQuaternionFromEulerRad},
    {"VelkoEngine.Random", &RegisterRandomRangeInt},
    {"VelkoEngine.Random", &RegisterRandomRange},
    {"VelkoEngine.Random", &RegisterRandomValue},
    {"VelkoEngine.Random", &RegisterRandomInsideUnitSphere},
    {"VelkoEngine.Vector3", &RegisterVector3Slerp},
};
} // namespace

const InternalCallRegistration* GetMathInternalCallRegistrations(int& outCount)
{
    outCount = static_cast<int>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

void RegisterMathInternalCalls()
{
    LinkMathScriptClasses();
    for (const InternalCallRegistration& registration : kRegistrations)
        registration.registerCalls();
}
