#pragma once

#include "Platform/Trellis/TrellisRegistration.h"

// Script delegates: immutable chains of (method, target) pairs, combined and
// removed as the runtime does. A chain is never changed in place, so a
// handler that subscribes or unsubscribes while the chain runs changes only
// what the next call runs.
namespace Trellis
{
// Combining copies the first chain and hangs the second behind the copy.
// `Delegate` has a static New(method, target) and the fields m_Method,
// m_Target and m_Next.
template <class Delegate> Delegate* CombineDelegateChains(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    Delegate* head = Delegate::New(a->m_Method, a->m_Target);
    Delegate* tail = head;
    for (Delegate* c = a->m_Next; c != nullptr; c = c->m_Next)
    {
        tail->m_Next = Delegate::New(c->m_Method, c->m_Target);
        tail = tail->m_Next;
    }
    tail->m_Next = b;
    return head;
}

// The runtime's delegate removal: the last run of `source` that calls what
// `value` calls (same methods on the same targets, in order) is left out of
// a copy; null when nothing is left, `source` itself when nothing matches.
template <class Delegate> Delegate* RemoveDelegateChain(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    auto length = [](Delegate* chain)
    {
        int count = 0;
        for (; chain != nullptr; chain = chain->m_Next)
            ++count;
        return count;
    };
    auto at = [](Delegate* chain, int index)
    {
        for (; index > 0; --index)
            chain = chain->m_Next;
        return chain;
    };
    const int sourceLength = length(source);
    const int valueLength = length(value);
    for (int start = sourceLength - valueLength; start >= 0; --start)
    {
        bool same = true;
        Delegate* s = at(source, start);
        for (Delegate* v = value; v != nullptr && same; v = v->m_Next, s = s->m_Next)
            same = s->m_Method == v->m_Method && s->m_Target == v->m_Target;
        if (!same)
            continue;
        Delegate* head = nullptr;
        Delegate** tail = &head;
        int index = 0;
        for (Delegate* c = source; c != nullptr; c = c->m_Next, ++index)
        {
            if (index >= start && index < start + valueLength)
                continue;
            *tail = Delegate::New(c->m_Method, c->m_Target);
            tail = &(*tail)->m_Next;
        }
        return head;
    }
    return source;
}

// The fields and the construction, combine and remove of one delegate type
// `Derived` whose invoke signature is `MethodType`. Derived adds its own
// Invoke (and BeginInvoke/EndInvoke where it has them) and registers the
// fields under its class.
template <class Derived, class MethodType> struct ScriptDelegate : ScriptObject
{
    typedef MethodType Method;

    ScriptObject* m_Target;
    Method m_Method;
    // The methods combined after this one.
    Derived* m_Next;

    static Derived* New(Method method, ScriptObject* target)
    {
        Derived* made = Trellis::New<Derived>();
        made->m_Target = target;
        made->m_Method = method;
        made->m_Next = nullptr;
        return made;
    }
    // Either side may be null.
    static Derived* Combine(Derived* a, Derived* b) { return CombineDelegateChains(a, b); }
    static Derived* Remove(Derived* source, Derived* value) { return RemoveDelegateChain(source, value); }
};
} // namespace Trellis
