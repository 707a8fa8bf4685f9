/*
 * Creates the script objects that make up a persistent event and registers their classes, fields
 * and methods with the script runtime. An event's constructor builds the whole graph: the
 * invokable-call list with its three lists, and the persistent-call group with one. After loading,
 * OnAfterDeserialize empties the invokable calls that belonged to the old data, sets the dirty
 * flag and takes the type name from the object's real class again. The registrations put the
 * SerializeField attribute on the persistent data and leave it off the run-time state.
 */
#include "Runtime/Simulation/Scripting/Serialization/PersistentEvents.h"

#include <algorithm>

#include <regex>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

using namespace Trellis;

namespace VelkoEvents
{
namespace
{
// Makes the list through the runtime's own class and constructor, so that scripts see an ordinary
// generic list. The result has a backing array, if need be of length zero, whatever the
// constructor left in _items.
template <class T> ScriptListOf<T>* NewEmptyList()
{
    ScriptObject* list = NewObject(TypeOf<ScriptListOf<T>>::Class());
    RunDefaultConstructorLogException(list);
    auto* typed = static_cast<ScriptListOf<T>*>(static_cast<ScriptList*>(list));
    if (typed->_items == nullptr)
        typed->_items = NewArray(TypeOf<T>::Class(), 0);
    return typed;
}

// "Namespace.Class, Assembly" of the object's own class.
ScriptString* AssemblyQualifiedName(const ScriptObject* object)
{
    // Read through a volatile view: the header was written before the constructor ran.
    const ScriptClass* klass = reinterpret_cast<const volatile ScriptObject*>(object)->m_Class;
    // Without a class there is no name to build, and the type name stays null.
    if (klass == nullptr)
        return nullptr;
    std::string name = klass->GetFullName();
    // A class without an image yields its full name alone, with no comma after it.
    if (klass->GetImage() != nullptr)
    {
        name += ", ";
        name += klass->GetImage()->GetName();
    }
    return NewString(name.c_str());
}
} // namespace

// Runs both before saving and after loading. That is harmless to the text, because a tidied name
// has nothing left for the patterns to match.
void ArgumentCache::TidyAssemblyTypeName()
{
    // Null and empty names are left as they are, so a null field does not turn into a string
    // object here.
    if (m_ObjectArgumentAssemblyTypeName == nullptr || GetStringLength(m_ObjectArgumentAssemblyTypeName) == 0)
        return;
    static const std::regex kParts[] = {std::regex(", Version=\\d+.\\d+.\\d+.\\d+"), std::regex(", Culture=\\w+"),
                                        std::regex(", PublicKeyToken=\\w+")};
    for (const std::regex& part : kParts)
    {
        // Each pass reads the field again and so works on the result of the pass before. Every
        // match in the text is removed, including those inside the type arguments of a generic
        // name.
        const std::string tidied = std::regex_replace(StringToUTF8(m_ObjectArgumentAssemblyTypeName), part, "");
        m_ObjectArgumentAssemblyTypeName = NewString(tidied.c_str());
    }
}

// A new call already has its argument object and starts as RuntimeOnly, not as Off, which is the
// zero value.
PersistentCall::PersistentCall() : m_Arguments(New<ArgumentCache>()), m_CallState(VelkoEventCallState::RuntimeOnly) {}

PersistentCallGroup::PersistentCallGroup() : m_Calls(NewEmptyList<PersistentCall*>()) {}

InvokableCallList::InvokableCallList()
    : m_PersistentCalls(NewEmptyList<BaseInvokableCall*>()), m_RuntimeCalls(NewEmptyList<BaseInvokableCall*>()),
      m_ExecutingCalls(NewEmptyList<BaseInvokableCall*>())
{
}

// Empties the list in place and keeps the list object and its array, in line with the init-only
// registration of the field. The runtime and executing lists are not touched.
void InvokableCallList::ClearPersistent()
{
    // Emptied as a list clear does: the old calls are let go, not only hidden.
    if (m_PersistentCalls->_items != nullptr && m_PersistentCalls->_size > 0)
    {
        auto* items = static_cast<Trellis::ScriptArrayOf<BaseInvokableCall*>*>(m_PersistentCalls->_items);
        // Nulling the used slots drops the references, so the collector no longer reaches the old
        // calls through the array.
        std::fill(items->Data(), items->Data() + m_PersistentCalls->_size, nullptr);
    }
    m_PersistentCalls->_size = 0;
    // Raised as the list class does on a change, so that an enumeration under way can notice it.
    m_PersistentCalls->_version++;
}

// The object's header is filled in before the constructor runs, which is why the class name can be
// taken from this here. The flag starts true because no invokable calls have been made from the
// persistent ones yet.
VelkoEventBase::VelkoEventBase()
    : m_Calls(New<InvokableCallList>()), m_PersistentCalls(New<PersistentCallGroup>()), m_TypeName(AssemblyQualifiedName(this)),
      m_CallsDirty(true)
{
}

void VelkoEventBase::OnAfterDeserialize()
{
    // Invokable calls from before the load describe the replaced data, so they go first.
    DirtyPersistentCalls();
    // Overwrites the name that was just loaded: the object's actual class decides, even if the
    // data was saved under another name.
    m_TypeName = AssemblyQualifiedName(this);
}

void VelkoEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

ScriptString* VelkoEventBase::ToString()
{
    const std::string name = m_Class->GetFullName();
    return NewString((name + " " + name).c_str());
}

// One slot for each argument of an invocation. The event without arguments gets an array of length
// zero, not null.
template <int kArgumentCount>
VelkoEventOf<kArgumentCount>::VelkoEventOf()
    : m_InvokeArray(reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(NewArray(GetSystemObjectClass(), kArgumentCount)))
{
}

namespace
{
const char* const kNamespace = "VelkoEngine.Events";

ScriptClass* ReceiverClass()
{
    return GetSerializationCallbackReceiverClass();
}

const ClassRegistrationOf<VelkoEventCallState> s_CallState(kEngineImageName, kNamespace, "VelkoEventCallState",
                                                           [](auto& c)
                                                           {
                                                               c.EnumValue("Off", VelkoEventCallState::Off);
                                                               c.EnumValue("EditorAndRuntime", VelkoEventCallState::EditorAndRuntime);
                                                               c.EnumValue("RuntimeOnly", VelkoEventCallState::RuntimeOnly);
                                                           });

const ClassRegistrationOf<ArgumentCache>
    s_ArgumentCache(kEngineImageName, kNamespace, "ArgumentCache",
                    [](auto& c)
                    {
                        c.Serializable();
                        c.AddInterface(ReceiverClass());
                        c.Field("m_ObjectArgumentAssemblyTypeName", &ArgumentCache::m_ObjectArgumentAssemblyTypeName, kFieldAttrPrivate)
                            .AddAttribute(GetSerializeFieldAttributeClass());
                        c.template Method<&ArgumentCache::TidyAssemblyTypeName>("TidyAssemblyTypeName");
                        c.template Method<&ArgumentCache::OnBeforeSerialize>("OnBeforeSerialize");
                        c.template Method<&ArgumentCache::OnAfterDeserialize>("OnAfterDeserialize");
                    });

const ClassRegistrationOf<PersistentCall> s_PersistentCall(
    kEngineImageName, kNamespace, "PersistentCall",
    [](auto& c)
    {
        c.Serializable();
        c.Field("m_Arguments", &PersistentCall::m_Arguments, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
        c.Field("m_CallState", &PersistentCall::m_CallState, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
    });

const ClassRegistrationOf<PersistentCallGroup> s_PersistentCallGroup(
    kEngineImageName, kNamespace, "PersistentCallGroup",
    [](auto& c)
    {
        c.Serializable();
        c.Field("m_Calls", &PersistentCallGroup::m_Calls, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
    });

const ClassRegistrationOf<BaseInvokableCall> s_BaseInvokableCall(kEngineImageName, kNamespace, "BaseInvokableCall",
                                                                 [](auto& c) { c.Abstract(); });

const ClassRegistrationOf<InvokableCallList>
    s_InvokableCallList(kEngineImageName, kNamespace, "InvokableCallList",
                        [](auto& c)
                        {
                            // Init-only describes the reference, not the content: the lists are
                            // set by the constructor and changed in place afterwards.
                            const uint32_t setOnce = kFieldAttrPrivate | kFieldAttrInitOnly;
                            c.Field("m_PersistentCalls", &InvokableCallList::m_PersistentCalls, setOnce);
                            c.Field("m_RuntimeCalls", &InvokableCallList::m_RuntimeCalls, setOnce);
                            c.Field("m_ExecutingCalls", &InvokableCallList::m_ExecutingCalls, setOnce);
                            c.template Method<&InvokableCallList::ClearPersistent>("ClearPersistent");
                        });

const ClassRegistrationOf<VelkoEventBase> s_VelkoEventBase(
    kEngineImageName, kNamespace, "VelkoEventBase",
    [](auto& c)
    {
        c.Serializable();
        c.Abstract();
        c.AddInterface(ReceiverClass());
        // No SerializeField attribute here or on m_CallsDirty, unlike the two fields between them:
        // these hold run-time state that starts over after a load.
        c.Field("m_Calls", &VelkoEventBase::m_Calls, kFieldAttrPrivate);
        c.Field("m_PersistentCalls", &VelkoEventBase::m_PersistentCalls, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
        c.Field("m_TypeName", &VelkoEventBase::m_TypeName, kFieldAttrPrivate).AddAttribute(GetSerializeFieldAttributeClass());
        c.Field("m_CallsDirty", &VelkoEventBase::m_CallsDirty, kFieldAttrPrivate);
        c.template Method<&VelkoEventBase::OnBeforeSerialize>("OnBeforeSerialize");
        c.template Method<&VelkoEventBase::OnAfterDeserialize>("OnAfterDeserialize");
        c.template Method<&VelkoEventBase::DirtyPersistentCalls>("DirtyPersistentCalls");
        c.template Method<&VelkoEventBase::ToString>("ToString");
    });

// Shared by the five event classes. Those with type arguments are marked generic, and the count
// after the backtick in their registered name has to equal N.
template <int N> void DescribeEvent(ClassBuilder<VelkoEventOf<N>>& c)
{
    c.Serializable();
    c.template Parent<VelkoEventBase>();
    if (N > 0)
        c.Generic();
    c.Field("m_InvokeArray", &VelkoEventOf<N>::m_InvokeArray, kFieldAttrPrivate | kFieldAttrInitOnly);
}

const ClassRegistrationOf<VelkoEventOf<0>> s_VelkoEvent(kEngineImageName, kNamespace, "VelkoEvent", &DescribeEvent<0>);
const ClassRegistrationOf<VelkoEventOf<1>> s_VelkoEvent1(kEngineImageName, kNamespace, "VelkoEvent`1", &DescribeEvent<1>);
const ClassRegistrationOf<VelkoEventOf<2>> s_VelkoEvent2(kEngineImageName, kNamespace, "VelkoEvent`2", &DescribeEvent<2>);
const ClassRegistrationOf<VelkoEventOf<3>> s_VelkoEvent3(kEngineImageName, kNamespace, "VelkoEvent`3", &DescribeEvent<3>);
const ClassRegistrationOf<VelkoEventOf<4>> s_VelkoEvent4(kEngineImageName, kNamespace, "VelkoEvent`4", &DescribeEvent<4>);
} // namespace

// The header only declares the constructor, so these lines emit it for each argument count that
// other files may use.
template struct VelkoEventOf<0>;
template struct VelkoEventOf<1>;
template struct VelkoEventOf<2>;
template struct VelkoEventOf<3>;
template struct VelkoEventOf<4>;

// The empty body is enough. A call from elsewhere makes the linker keep this object file, and with
// it the static registration objects above.
void LinkPersistentEventClasses() {}
} // namespace VelkoEvents
