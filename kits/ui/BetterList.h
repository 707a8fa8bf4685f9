#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace UI
{
// The kit's growable list: its storage and count are public so hot loops
// walk buffer[0 .. size-1] directly, and Clear keeps the storage so buffers
// refilled every frame stop allocating. The storage's length is the
// capacity; an empty storage stands for none.
template <class T> class BetterList
{
public:
    std::vector<T> buffer;
    int size = 0;

    using CompareFunc = int (*)(const T& left, const T& right);

    int capacity() const { return static_cast<int>(buffer.size()); }

    // Checked against the storage, not the count: spare slots can be read.
    T& operator[](int i)
    {
        if (buffer.empty())
            RaiseNullReferenceException("BetterList has no storage");
        if (i < 0 || i >= capacity())
            RaiseIndexOutOfRangeException("Index %d is outside the list's storage of %d", i, capacity());
        return buffer[static_cast<size_t>(i)];
    }

    void Clear() { size = 0; }
    void Release()
    {
        size = 0;
        std::vector<T>().swap(buffer);
    }

    // The item may be an entry of this list: it is copied before the
    // storage grows.
    void Add(const T& item)
    {
        if (size == capacity())
        {
            T copy = item;
            AllocateMore();
            buffer[static_cast<size_t>(size++)] = std::move(copy);
            return;
        }
        buffer[static_cast<size_t>(size++)] = item;
    }

    void Insert(int index, const T& item)
    {
        if (index < 0)
            RaiseIndexOutOfRangeException("Index %d is negative", index);
        T copy = item;
        if (size == capacity())
            AllocateMore();
        if (index >= size)
        {
            buffer[static_cast<size_t>(size++)] = std::move(copy);
            return;
        }
        for (int i = size; i > index; --i)
            buffer[static_cast<size_t>(i)] = std::move(buffer[static_cast<size_t>(i - 1)]);
        buffer[static_cast<size_t>(index)] = std::move(copy);
        ++size;
    }

    bool Contains(const T& item) const
    {
        for (int i = 0; i < size; ++i)
            if (buffer[static_cast<size_t>(i)] == item)
                return true;
        return false;
    }

    bool Remove(const T& item)
    {
        for (int i = 0; i < size; ++i)
            if (buffer[static_cast<size_t>(i)] == item)
            {
                RemoveAt(i);
                return true;
            }
        return false;
    }

    void RemoveAt(int index)
    {
        if (index < 0)
            RaiseIndexOutOfRangeException("Index %d is negative", index);
        if (buffer.empty() || index >= size)
            return;
        --size;
        for (int i = index; i < size; ++i)
            buffer[static_cast<size_t>(i)] = std::move(buffer[static_cast<size_t>(i + 1)]);
        buffer[static_cast<size_t>(size)] = T();
    }

    T Pop()
    {
        if (buffer.empty() || size == 0)
            return T();
        --size;
        T item = std::move(buffer[static_cast<size_t>(size)]);
        buffer[static_cast<size_t>(size)] = T();
        return item;
    }

    // Trims the storage to the count and answers the storage itself (empty,
    // with the storage released, for an empty list).
    std::vector<T>& ToArray()
    {
        Trim();
        return buffer;
    }

    // A stable bubble sort with a moving start: cheap on nearly sorted lists.
    template <class Compare> void Sort(Compare&& comparer)
    {
        int start = 0;
        const int last = size - 1;
        bool changed = true;
        while (changed)
        {
            changed = false;
            for (int i = start; i < last; ++i)
            {
                if (comparer(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]) > 0)
                {
                    std::swap(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]);
                    changed = true;
                }
                else if (!changed)
                    start = i == 0 ? 0 : i - 1;
            }
        }
    }

    // Walks the list as it stands at each step: entries added on the way are
    // visited and removals shift what comes next; there is no modification
    // check. A new one per call; it cannot start again.
    class Enumerator
    {
    public:
        explicit Enumerator(BetterList& list) : mList(&list) {}
        bool MoveNext()
        {
            const int state = mState;
            mState = kFinished;
            if (state == kNotStarted)
            {
                if (mList->buffer.empty())
                    return false;
                mIndex = 0;
            }
            else if (state == kRunning)
                ++mIndex;
            else
                return false;
            if (mIndex >= mList->size)
                return false;
            mCurrent = mList->buffer[static_cast<size_t>(mIndex)];
            mState = kRunning;
            return true;
        }
        const T& Current() const { return mCurrent; }
        void Dispose() { mState = kFinished; }
        [[noreturn]] void Reset() { RaiseManagedException("System", "NotSupportedException", "Specified method is not supported."); }

    private:
        enum
        {
            kFinished = -1,
            kNotStarted = 0,
            kRunning = 1
        };
        int mIndex = 0;
        int mState = kNotStarted;
        T mCurrent{};
        BetterList* mList;
    };
    Enumerator GetEnumerator() { return Enumerator(*this); }

    // A range loop reads the count and the storage at every step, as the
    // enumerator does, so a body that adds (and so regrows the storage)
    // never leaves the loop walking freed memory.
    struct End
    {
    };
    template <class List, class Element> class Iterator
    {
    public:
        explicit Iterator(List& list) : mList(&list) {}
        Element& operator*() const { return mList->buffer[static_cast<size_t>(mIndex)]; }
        Element* operator->() const { return &**this; }
        Iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        bool operator==(End) const { return mIndex >= mList->size; }

    private:
        List* mList;
        int mIndex = 0;
    };
    Iterator<BetterList, T> begin() { return Iterator<BetterList, T>(*this); }
    Iterator<const BetterList, const T> begin() const { return Iterator<const BetterList, const T>(*this); }
    End end() const { return {}; }

private:
    void AllocateMore()
    {
        const size_t grown = buffer.empty() ? 32 : std::max<size_t>(buffer.size() * 2, 32);
        buffer.resize(grown);
    }
    void Trim()
    {
        if (size <= 0)
            std::vector<T>().swap(buffer);
        else if (size < capacity())
        {
            std::vector<T> trimmed(std::make_move_iterator(buffer.begin()), std::make_move_iterator(buffer.begin() + size));
            buffer.swap(trimmed);
        }
    }
};
} // namespace UI
