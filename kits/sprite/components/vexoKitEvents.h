#pragma once

#include "Platform/Trellis/TrellisDelegate.h"
#include "kits/sprite/ui/vexoUICallbacks.h"

// Script callbacks on the kit's events: a delegate of the event's
// arguments goes into the event's callback list, in the order added, and a
// chain of the delegates added is kept in the component (a script field the
// collector sees), so that they and their targets stay alive while listed.
namespace VexoScripts
{
template <class... Args>
struct vexoKitEvent : Trellis::ScriptDelegate<vexoKitEvent<Args...>, void (*)(Trellis::ScriptObject* target, Args... args)>
{
    void Invoke(Args... args)
    {
        for (vexoKitEvent* d = this; d != nullptr; d = d->m_Next)
            d->m_Method(d->m_Target, args...);
    }
};

template <class... Args>
void AddKitEventHandlers(VexoKit::vexoCallbackList<Args...>& list, vexoKitEvent<Args...>*& chain, vexoKitEvent<Args...>* value)
{
    if (value == nullptr)
        return;
    chain = vexoKitEvent<Args...>::Combine(chain, value);
    for (vexoKitEvent<Args...>* d = value; d != nullptr; d = d->m_Next)
        list.Add(d->m_Target, reinterpret_cast<const void*>(d->m_Method),
                 [target = d->m_Target, method = d->m_Method](Args... args) { method(target, args...); });
}

template <class... Args>
void RemoveKitEventHandlers(VexoKit::vexoCallbackList<Args...>& list, vexoKitEvent<Args...>*& chain, vexoKitEvent<Args...>* value)
{
    if (value == nullptr)
        return;
    for (vexoKitEvent<Args...>* d = value; d != nullptr; d = d->m_Next)
        list.Remove(d->m_Target, reinterpret_cast<const void*>(d->m_Method));
    chain = vexoKitEvent<Args...>::Remove(chain, value);
}
} // namespace VexoScripts

// In a component: the chain and the add_ and remove_ members of `Event`, a
// callback list of the given argument types.
#define VEXO_KIT_EVENT(Event, ...)                                                                                                         \
    ::VexoScripts::vexoKitEvent<__VA_ARGS__>* m_##Event##Handlers = nullptr;                                                             \
    void add_##Event(::VexoScripts::vexoKitEvent<__VA_ARGS__>* value) { AddKitEventHandlers(Event, m_##Event##Handlers, value); }        \
    void remove_##Event(::VexoScripts::vexoKitEvent<__VA_ARGS__>* value) { RemoveKitEventHandlers(Event, m_##Event##Handlers, value); }

// The registration of the delegate class of the argument types, under a name.
#define VEXO_KIT_EVENT_CLASS(Var, Name, ...)                                                                                               \
    const Trellis::ClassRegistrationOf<::VexoScripts::vexoKitEvent<__VA_ARGS__>> Var(                                                      \
        ::VexoScripts::kVexoAssemblyName, "", Name,                                                                                        \
        [](auto& c)                                                                                                                        \
        {                                                                                                                                  \
            using Delegate = ::VexoScripts::vexoKitEvent<__VA_ARGS__>;                                                                     \
            c.Sealed();                                                                                                                    \
            c.Field("m_Target", &Delegate::m_Target, Trellis::kFieldAttrPrivate);                                                          \
            c.Field("m_Next", &Delegate::m_Next, Trellis::kFieldAttrPrivate);                                                              \
            c.template Method<&Delegate::Invoke>("Invoke");                                                                                \
        });
