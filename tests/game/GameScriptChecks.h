#pragma once

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "game/GameScripts.h"

// A game script's method as other scripts call it by name.
struct GameScriptMethod
{
    const char* className;
    const char* method;
    int parameters;
};

// Each class is in the game's assembly with each method of its own.
inline void ExpectGameScriptMethods(std::initializer_list<GameScriptMethod> methods)
{
    for (const GameScriptMethod& c : methods)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", c.className);
        ASSERT_NE(klass, nullptr);
        EXPECT_NE(klass->FindOwnMethod(c.method, c.parameters), nullptr);
    }
}

// And each method is a coroutine: it returns the enumerator the engine runs.
inline void ExpectGameScriptCoroutines(std::initializer_list<GameScriptMethod> methods)
{
    for (const GameScriptMethod& c : methods)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", c.className);
        ASSERT_NE(klass, nullptr);
        const Trellis::ScriptMethod* method = klass->FindOwnMethod(c.method, c.parameters);
        ASSERT_NE(method, nullptr);
        ASSERT_NE(method->GetReturnType(), nullptr);
        EXPECT_EQ(method->GetReturnType()->GetName(), "System.Collections.IEnumerator");
    }
}
