#pragma once

// A fixed list of 24 nullable function pointers of one signature. Modules
// register into the first empty slot; the owner of the event runs the list.
// No allocation and no lock: registration happens on the main thread while
// the engine starts or as objects come and go, and lists run on the main
// thread.
constexpr int kCallbackArraySlotCount = 24;

template <class... Args> class CallbackArray
{
public:
    typedef void (*Callback)(Args...);

    // Stores the callback in the first empty slot. When all slots are taken it
    // is not stored, without a message; the result says whether it was.
    bool Register(Callback callback)
    {
        for (Callback& slot : m_Slots)
        {
            if (slot == nullptr)
            {
                slot = callback;
                return true;
            }
        }
        return false;
    }

    // Clears every slot that holds the callback.
    void Unregister(Callback callback)
    {
        for (Callback& slot : m_Slots)
        {
            if (slot == callback)
                slot = nullptr;
        }
    }

    // Calls every set slot in slot order. Each slot is read as the walk
    // reaches it, so a slot set or cleared by a callback counts for the slots
    // not yet visited.
    void Invoke(Args... args)
    {
        for (int i = 0; i < kCallbackArraySlotCount; ++i)
        {
            const Callback callback = m_Slots[i];
            if (callback != nullptr)
                callback(args...);
        }
    }

    Callback GetSlot(int index) const { return m_Slots[index]; }

    int GetCount() const
    {
        int count = 0;
        for (Callback slot : m_Slots)
            count += slot != nullptr ? 1 : 0;
        return count;
    }

    void Clear()
    {
        for (Callback& slot : m_Slots)
            slot = nullptr;
    }

private:
    Callback m_Slots[kCallbackArraySlotCount] = {};
};
