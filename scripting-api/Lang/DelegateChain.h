#pragma once

// Script delegates are immutable chains: combining copies the first chain
// and hangs the second behind the copy. `Delegate` has a static
// New(method, target) and the fields m_Method, m_Target and m_Next.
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
