#pragma once

// A link of a circular intrusive list whose sentinel is a bare node; each
// linked node knows the object that holds it.
template <class T> struct OwnedListNode
{
    OwnedListNode* prev = nullptr;
    OwnedListNode* next = nullptr;
    T* owner = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    // Links this node right after `at` (unlinking it first).
    void InsertAfter(OwnedListNode& at)
    {
        Unlink();
        prev = &at;
        next = at.next;
        at.next->prev = this;
        at.next = this;
    }
    // A sentinel: an empty circle.
    void MakeSentinel() { prev = next = this; }
};
