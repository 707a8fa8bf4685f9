#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/ScriptingAPIClasses.h"

namespace
{
// The script runtime starts once per process, after the math internal calls
// and classes are registered, as at player start-up.
class ScriptingAPIEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterMathInternalCalls();
        LinkScriptingAPIClasses();
        InitializeScriptingRuntime();
    }
    void TearDown() override { CleanupScriptingRuntime(); }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptingAPIEnvironment());
} // namespace
