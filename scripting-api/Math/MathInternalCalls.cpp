#include "Runtime/Math/MathScriptBindings.h"
#include "Runtime/Math/Random.h"
#include "scripting-api/Math/MathScriptRegistration.h"

namespace
{
// One table per script class: its script-side method names and native functions.
const InternalCallEntry kBoundsCalls[] = {
    InternalCall<&ScriptBoundsContains>("INTERNAL_CALL_Internal_Contains"),
    InternalCall<&ScriptBoundsSqrDistance>("INTERNAL_CALL_Internal_SqrDistance"),
    InternalCall<&ScriptBoundsIntersectRay>("INTERNAL_CALL_Internal_IntersectRay"),
    InternalCall<&ScriptBoundsClosestPoint>("INTERNAL_CALL_Internal_GetClosestPoint"),
};
const InternalCallEntry kMatrix4x4Calls[] = {
    InternalCall<&ScriptMatrixInverse>("INTERNAL_CALL_Inverse"), InternalCall<&ScriptMatrixTranspose>("INTERNAL_CALL_Transpose"),
    InternalCall<&ScriptMatrixInvert>("INTERNAL_CALL_Invert"),   InternalCall<&ScriptMatrixIsIdentity>("get_isIdentity"),
    InternalCall<&ScriptMatrixTRS>("INTERNAL_CALL_TRS"),         InternalCall<&ScriptMatrixOrtho>("Ortho"),
    InternalCall<&ScriptMatrixPerspective>("Perspective"),
};
const InternalCallEntry kQuaternionCalls[] = {
    InternalCall<&ScriptQuaternionLookRotation>("INTERNAL_CALL_LookRotation"),
    InternalCall<&ScriptQuaternionSlerp>("INTERNAL_CALL_Slerp"),
    InternalCall<&ScriptQuaternionLerp>("INTERNAL_CALL_Lerp"),
    InternalCall<&ScriptQuaternionInverse>("INTERNAL_CALL_Inverse"),
    InternalCall<&ScriptQuaternionToEulerRad>("INTERNAL_CALL_Internal_ToEulerRad"),
    InternalCall<&ScriptQuaternionFromEulerRad>("INTERNAL_CALL_Internal_FromEulerRad"),
};
const InternalCallEntry kRandomCalls[] = {
    InternalCall<&ScriptRandomRangeInt>("RandomRangeInt"),
    InternalCall<&ScriptRandomRange>("Range"),
    InternalCall<&ScriptRandomValue>("get_value"),
    InternalCall<&ScriptRandomInsideUnitSphere>("get_insideUnitSphere"),
};
const InternalCallEntry kVector3Calls[] = {
    InternalCall<&ScriptVector3Slerp>("INTERNAL_CALL_Slerp"),
};

// In order of the managed class name.
const InternalCallTable kTables[] = {
    MakeInternalCallTable("VelkoEngine.Bounds", kBoundsCalls),         MakeInternalCallTable("VelkoEngine.Matrix4x4", kMatrix4x4Calls),
    MakeInternalCallTable("VelkoEngine.Quaternion", kQuaternionCalls), MakeInternalCallTable("VelkoEngine.Random", kRandomCalls),
    MakeInternalCallTable("VelkoEngine.Vector3", kVector3Calls),
};
} // namespace

const InternalCallTable* GetMathInternalCallTables(int& outCount)
{
    outCount = CountOf(kTables);
    return kTables;
}

void RegisterMathInternalCalls()
{
    LinkMathScriptClasses();
    RegisterInternalCallTables(kTables, CountOf(kTables));
}
