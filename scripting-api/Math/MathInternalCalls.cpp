#include <iterator>

#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/ScriptApi.h"

// In order of the managed class name. Built at first use: the generated
// tables are complete only once every static row is.
const InternalCallTable* GetMathInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Bounds>("VelkoEngine.Bounds"),
        ScriptApiInternalCalls<VelkoEngine::Matrix4x4>("VelkoEngine.Matrix4x4"),
        ScriptApiInternalCalls<VelkoEngine::Quaternion>("VelkoEngine.Quaternion"),
        ScriptApiInternalCalls<VelkoEngine::Random>("VelkoEngine.Random"),
        ScriptApiInternalCalls<VelkoEngine::Vector3>("VelkoEngine.Vector3"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterMathInternalCalls()
{
    LinkMathScriptClasses();
    RegisterInternalCallTables(&GetMathInternalCallTables);
}
