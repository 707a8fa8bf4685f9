#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingBackend.h"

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

    T* begin() { return buffer.data(); }
    T* end() { return buffer.data() + size; }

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
