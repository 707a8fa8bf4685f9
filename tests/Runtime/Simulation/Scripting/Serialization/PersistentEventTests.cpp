/*
 * Checks how events with persistent calls start out, clear, tidy their type names and survive a
 * save and load. A small script class with one event field is registered at start-up so that the
 * serializer can reach the event through it. Write turns such an object into bytes and Read loads
 * those bytes into an object that already exists, both through TransferScriptInstance. The last
 * test joins the two: it fills an event, saves it, spoils some of its state and loads it back,
 * first into the same holder and then into a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/Serialization/PersistentEvents.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

namespace PersistentEventTestsFile
{
using namespace VelkoEvents;

namespace
{
struct EventHolder : ScriptObject
{
    VelkoEvent* m_OnClick;
};

// The constructor of this object does the registering, so it is needed although nothing refers to
// it by name.
const Trellis::ClassRegistrationOf<EventHolder> s_EventHolder("EventTests", "Tests", "EventHolder",
                                                              [](auto& c) { c.Field("m_OnClick", &EventHolder::m_OnClick); });

// The tests expect this to shrink to "Game.Door, GameScripts": the first two parts stay and
// everything from ", Version=" on goes.
const char* const kLongTypeName = "Game.Door, GameScripts, Version=1.2.3.4, Culture=neutral, PublicKeyToken=a1b2c3d4";

// The object can change while it is written, because the before-serialize callbacks edit it in
// place. Writing goes through a cache, so CompleteWriting has to come before the buffer is
// returned.
dynamic_array<uint8_t> Write(ScriptObject* object)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    MemoryCacheWriter cacher(buffer);
    StreamedBinaryWrite transfer(0);
    transfer.GetCachedWriter().InitWrite(cacher);
    TransferScriptInstance(transfer, object, object->m_Class, nullptr);
    transfer.GetCachedWriter().CompleteWriting();
    return buffer;
}

// Loads into the given object instead of making one, so values it held before the call can show
// whether the load replaced them. The buffer has to outlive the call only.
void Read(ScriptObject* object, const dynamic_array<uint8_t>& buffer)
{
    MemoryCacheReader cacher(buffer);
    StreamedBinaryRead<false> transfer(0);
    transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
    TransferScriptInstance(transfer, object, object->m_Class, nullptr);
    transfer.GetCachedReader().End();
}

// Reads the list's backing array directly and does not compare the index with _size, so the caller
// must know that the slot is filled.
PersistentCall* Call(PersistentCallGroup* group, int index)
{
    return reinterpret_cast<ScriptArrayOf<PersistentCall*>*>(group->m_Calls->_items)->Data()[index];
}

TEST(PersistentEvents, NewObjectsStartAsDescribed)
{
    EXPECT_EQ(VelkoEventCallState::RuntimeOnly, Trellis::New<PersistentCall>()->m_CallState);
    EXPECT_NE(nullptr, Trellis::New<PersistentCall>()->m_Arguments);
    EXPECT_EQ(0u, Trellis::New<VelkoEvent>()->m_InvokeArray->Length());
    // The invoke array has one slot for each event argument: none for the plain event, two here.
    EXPECT_EQ(2u, Trellis::New<VelkoEventOf<2>>()->m_InvokeArray->Length());
    VelkoEvent* event = Trellis::New<VelkoEvent>();
    EXPECT_TRUE(event->m_CallsDirty);
    EXPECT_EQ("VelkoEngine.Events.VelkoEvent, VelkoEngine", ScriptingStringToUTF8(event->m_TypeName));
    EXPECT_EQ("VelkoEngine.Events.VelkoEvent VelkoEngine.Events.VelkoEvent", ScriptingStringToUTF8(event->ToString()));
}

TEST(PersistentEvents, ClearingThePersistentCallsLetsGoOfThem)
{
    InvokableCallList* list = Trellis::New<InvokableCallList>();
    Trellis::ScriptList* calls = list->m_PersistentCalls;
    // Four slots with two in use, so the list's size and the length of its array differ.
    auto* items = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), 4));
    items->Data()[0] = Trellis::New<PersistentCall>();
    items->Data()[1] = Trellis::New<PersistentCall>();
    calls->_items = items;
    calls->_size = 2;
    const int32_t version = calls->_version;
    list->ClearPersistent();
    EXPECT_EQ(0, calls->_size);
    EXPECT_NE(version, calls->_version);
    // A size of zero is not enough: a slot left filled would keep the array pointing at a call
    // that was removed.
    EXPECT_EQ(nullptr, items->Data()[0]);
    EXPECT_EQ(nullptr, items->Data()[1]);
}

TEST(PersistentEvents, TypeNamesLoseVersionCultureAndKey)
{
    ArgumentCache* arguments = Trellis::New<ArgumentCache>();
    arguments->m_ObjectArgumentAssemblyTypeName = ScriptingStringNew(kLongTypeName);
    arguments->OnAfterDeserialize();
    EXPECT_EQ("Game.Door, GameScripts", ScriptingStringToUTF8(arguments->m_ObjectArgumentAssemblyTypeName));
    // A missing type name must pass through the callback and stay null, not turn into an empty
    // string.
    arguments->m_ObjectArgumentAssemblyTypeName = nullptr;
    arguments->OnBeforeSerialize();
    EXPECT_EQ(nullptr, arguments->m_ObjectArgumentAssemblyTypeName);
}

TEST(PersistentEvents, AnEventFieldKeepsItsPersistentCallsThroughSerialization)
{
    EventHolder* holder = Trellis::New<EventHolder>();
    holder->m_OnClick = Trellis::New<VelkoEvent>();
    PersistentCallGroup* group = holder->m_OnClick->m_PersistentCalls;
    PersistentCall* call = Trellis::New<PersistentCall>();
    // A new call starts as RuntimeOnly, so finding Off after the load proves that the value came
    // from the data.
    call->m_CallState = VelkoEventCallState::Off;
    call->m_Arguments->m_ObjectArgumentAssemblyTypeName = ScriptingStringNew(kLongTypeName);
    group->m_Calls->_items = ScriptingArrayNew(Trellis::ClassOf<PersistentCall>(), 8, 1);
    ScriptingArraySetElement(group->m_Calls->_items, 0, call);
    group->m_Calls->_size = 1;
    // Something in the run-time list that a load must drop.
    InvokableCallList* calls = holder->m_OnClick->m_Calls;
    calls->m_PersistentCalls->_items = ScriptingArrayNew(Trellis::ClassOf<BaseInvokableCall>(), 8, 1);
    calls->m_PersistentCalls->_size = 1;
    // A new event starts dirty. Without this reset the later check would pass even if loading
    // never set the flag.
    holder->m_OnClick->m_CallsDirty = false;

    const dynamic_array<uint8_t> data = Write(holder);
    // Writing tidied the stored type name.
    EXPECT_EQ("Game.Door, GameScripts", ScriptingStringToUTF8(call->m_Arguments->m_ObjectArgumentAssemblyTypeName));

    // Loading must work the type name out again, so a wrong value is planted to be overwritten.
    holder->m_OnClick->m_TypeName = ScriptingStringNew("stale");
    Read(holder, data);
    // Fetched again after the load, so the checks look at whichever event the field holds now.
    VelkoEvent* event = holder->m_OnClick;
    // Fatal on failure, because the next line indexes slot 0.
    ASSERT_EQ(1, event->m_PersistentCalls->m_Calls->_size);
    EXPECT_EQ(VelkoEventCallState::Off, Call(event->m_PersistentCalls, 0)->m_CallState);
    EXPECT_EQ("VelkoEngine.Events.VelkoEvent, VelkoEngine", ScriptingStringToUTF8(event->m_TypeName));
    EXPECT_TRUE(event->m_CallsDirty);
    EXPECT_EQ(0, event->m_Calls->m_PersistentCalls->_size);

    // This holder is never given an event here, so the load itself has to supply one along with
    // its calls.
    EventHolder* copy = static_cast<EventHolder*>(ScriptingObjectNew(holder->m_Class));
    Read(copy, data);
    ASSERT_NE(nullptr, copy->m_OnClick);
    EXPECT_EQ("Game.Door, GameScripts",
              ScriptingStringToUTF8(Call(copy->m_OnClick->m_PersistentCalls, 0)->m_Arguments->m_ObjectArgumentAssemblyTypeName));
}
} // namespace
} // namespace PersistentEventTestsFile
