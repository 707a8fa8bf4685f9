#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/Serialization/PersistentEvents.h"

namespace PersistentEventAPITestsFile {

namespace
{
using namespace VelkoEvents;

// The events are data: scripts reach exactly these members of them, by name,
// and no operation adds a listener or invokes an event.
TEST(ScriptPersistentEventAPI, EveryMemberIsReachableByName)
{
    LinkPersistentEventClasses();
    const struct
    {
        const char* className;
        const char* member;
        int parameters;
    } members[] = {
        {"ArgumentCache", "TidyAssemblyTypeName", 0},
        {"ArgumentCache", "OnBeforeSerialize", 0},
        {"ArgumentCache", "OnAfterDeserialize", 0},
        {"InvokableCallList", "ClearPersistent", 0},
        {"VelkoEventBase", "OnBeforeSerialize", 0},
        {"VelkoEventBase", "OnAfterDeserialize", 0},
        {"VelkoEventBase", "DirtyPersistentCalls", 0},
        {"VelkoEventBase", "ToString", 0},
        {"PersistentCall", ".ctor", 0},
        {"PersistentCallGroup", ".ctor", 0},
        {"VelkoEvent", ".ctor", 0},
        {"VelkoEvent`2", ".ctor", 0},
    };
    for (const auto& m : members)
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine.Events", m.className);
        ASSERT_NE(klass, nullptr) << m.className;
        EXPECT_NE(ScriptingClassFindMethod(klass, m.member, m.parameters), nullptr) << m.className << "::" << m.member;
    }
    ScriptingClassPtr event = FindScriptingClass("VelkoEngine", "VelkoEngine.Events", "VelkoEvent");
    for (const char* absent : {"AddListener", "RemoveListener", "Invoke"})
        EXPECT_EQ(ScriptingClassFindMethod(event, absent, -1), nullptr) << absent;
}

TEST(ScriptPersistentEventAPI, EitherCallbackTidiesTheTypeName)
{
    for (bool before : {true, false})
    {
        ArgumentCache* arguments = Trellis::New<ArgumentCache>();
        arguments->m_ObjectArgumentAssemblyTypeName =
            ScriptingStringNew("Game.Door, GameScripts, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
        if (before)
            arguments->OnBeforeSerialize();
        else
            arguments->OnAfterDeserialize();
        EXPECT_EQ(ScriptingStringToUTF8(arguments->m_ObjectArgumentAssemblyTypeName), "Game.Door, GameScripts") << before;
    }
}
} // namespace

} // namespace PersistentEventAPITestsFile
