/*
 * Elements are built and destroyed by hand inside raw storage from the memory manager: slots below
 * m_Size hold live objects, and those from there to the capacity are raw memory. Growth goes
 * through grow, which doubles, or straight to reallocate, which is exact; both end with owned
 * storage. Insertions append at the end and then rotate the new elements into place. Whatever
 * changes the storage invalidates iterators, pointers and references into it. Owned storage is
 * freed with m_Label, so data and label must change together.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"

// The engine's growable array: data, memory label, size and capacity. The
// top bit of the capacity marks storage the array does not own (see
// assign_external); such storage is never freed by the array and is copied
// into owned storage before it grows. Adding elements doubles the capacity
// (first capacity 1); resize and reserve grow it to exactly what is asked.
template <class T> class dynamic_array
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef T& reference;
    typedef const T& const_reference;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    dynamic_array() noexcept {}
    explicit dynamic_array(MemLabelIdentifier label) noexcept : m_Label(label) {}
    explicit dynamic_array(size_t count, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label) { resize(count); }
    dynamic_array(size_t count, const T& value, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label) { resize(count, value); }
    dynamic_array(std::initializer_list<T> values, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label)
    {
        assign(values.begin(), values.end());
    }

    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    // The source ends up empty with no storage but keeps its label, so it can be filled again.
    dynamic_array(dynamic_array&& other) noexcept { steal(other); }
    ~dynamic_array() { clear_dealloc(); }

    // A copy keeps this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    // A move takes the storage together with its label.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear_dealloc();
            steal(other);
        }
        return *this;
    }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    // Taking ownership makes the array free the storage with its label.
    void set_owns_data(bool owns) { m_Capacity = owns ? capacity() : (capacity() | kNotOwnedBit); }

    MemLabelIdentifier get_memory_label() const { return m_Label; }
    // Owned storage moves to the new label.
    void set_memory_label(MemLabelIdentifier label)
    {
        if (label == m_Label)
            return;
        // An array with no storage, or with external storage, only records the label, which then
        // applies to its next allocation.
        if (m_Data != nullptr && owns_data())
        {
            T* data = allocate_storage(capacity(), label);
            relocate(data, m_Data, m_Size);
            VELKO_FREE(m_Label, m_Data);
            m_Data = data;
        }
        m_Label = label;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    const_iterator cbegin() const { return m_Data; }
    const_iterator cend() const { return m_Data + m_Size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <class... Args> T& emplace_back(Args&&... args)
    {
        // External storage counts as full even after elements were removed from it, so that
        // appending never writes into memory the array does not own.
        if (m_Size == capacity() || !owns_data())
        {
            // The argument may live in the old storage: build it first.
            T value(std::forward<Args>(args)...);
            // Repeated appends to an empty array give capacities 1, 2, 4, 8. External storage of 3
            // elements becomes owned storage with room for 6.
            grow(m_Size + 1);
            ::new (static_cast<void*>(m_Data + m_Size)) T(std::move(value));
        }
        else
        {
            ::new (static_cast<void*>(m_Data + m_Size)) T(std::forward<Args>(args)...);
        }
        // The size rises only after construction, so a constructor that throws leaves the count of
        // live elements right.
        return m_Data[m_Size++];
    }

    // The array must not be empty: m_Size is unsigned and would wrap.
    void pop_back()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    void reserve(size_t count)
    {
        // Never shrinks. External storage that is already large enough stays external.
        if (count > capacity())
            reallocate(count);
    }

    // Owned storage shrinks to exactly the size.
    void shrink_to_fit()
    {
        // With no elements left this reaches reallocate(0), which frees the storage.
        if (owns_data() && capacity() > m_Size)
            reallocate(m_Size);
    }

    void resize(size_t count)
    {
        // T() value-initialises, so new numbers are 0 and new pointers are null.
        resize_with(count, [](T* p) { ::new (static_cast<void*>(p)) T(); });
    }

    void resize(size_t count, const T& value)
    {
        // When value is one of this array's own elements, reallocating would free it before the
        // new elements are built from it. Below the capacity no copy is needed: owned storage
        // stays put, and external storage is left intact when it is copied.
        if (count > capacity() && &value >= m_Data && &value < m_Data + m_Size)
        {
            T copy(value);
            resize(count, copy);
            return;
        }
        resize_with(count, [&value](T* p) { ::new (static_cast<void*>(p)) T(value); });
    }

    // New elements are left as raw memory: for plain data about to be overwritten.
    void resize_uninitialized(size_t count)
    {
        static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                      "only plain data may stay uninitialised");
        // Growing within external storage also reallocates, since the new elements would be
        // written into it. Shrinking only lowers the size.
        if (count > capacity() || (count > m_Size && !owns_data()))
            reallocate(std::max(count, capacity()));
        m_Size = count;
    }

    iterator insert(const_iterator position, const T& value) { return emplace(position, value); }
    iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }

    template <class... Args> iterator emplace(const_iterator position, Args&&... args)
    {
        // The position is kept as an index because emplace_back may replace the storage and leave
        // the iterator dangling.
        const size_t index = position - m_Data;
        emplace_back(std::forward<Args>(args)...);
        // Inserting X at index 1 of A B C first gives A B C X; the rotation brings the last
        // element to the index, giving A X B C.
        std::rotate(m_Data + index, m_Data + m_Size - 1, m_Data + m_Size);
        return m_Data + index;
    }

    iterator insert(const_iterator position, size_t count, const T& value)
    {
        const size_t index = position - m_Data;
        const size_t oldSize = m_Size;
        if (count == 0)
            return m_Data + index;
        // The value may be an element of this array, which grow could move or free.
        T copy(value);
        grow(m_Size + count);
        std::uninitialized_fill_n(m_Data + m_Size, count, copy);
        m_Size += count;
        // Inserting two 9s at index 1 of 1 2 3 gives 1 2 3 9 9, and rotating from index 1 with
        // index 3 as the new front gives 1 9 9 2 3.
        std::rotate(m_Data + index, m_Data + oldSize, m_Data + m_Size);
        return m_Data + index;
    }

    // Requiring an iterator category keeps integers out of this overload, so inserting a count of
    // ints picks the one above. The range is walked twice, once to count and once to copy, so it
    // must be a multi-pass one.
    template <class ForwardIt, class = typename std::iterator_traits<ForwardIt>::iterator_category>
    iterator insert(const_iterator position, ForwardIt first, ForwardIt last)
    {
        const size_t index = position - m_Data;
        const size_t count = static_cast<size_t>(std::distance(first, last));
        if (count == 0)
            return m_Data + index;
        if (points_into_this(first))
        {
            // The source would move when the storage grows.
            dynamic_array copy(first, last, m_Label);
            // The copy lies outside this array, so the nested call takes the direct path. Nothing
            // has changed yet, so position is still good.
            return insert(position, copy.begin(), copy.end());
        }
        const size_t oldSize = m_Size;
        grow(m_Size + count);
        std::uninitialized_copy(first, last, m_Data + m_Size);
        m_Size += count;
        std::rotate(m_Data + index, m_Data + oldSize, m_Data + m_Size);
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    // Closes the gap by moving the tail down and destroying the leftovers at the end; the capacity
    // stays. Erasing B from A B C D moves C and D down one place, destroys the last slot and
    // returns the position of C. With external storage the moves write into that storage.
    iterator erase(const_iterator first, const_iterator last)
    {
        T* from = const_cast<T*>(first);
        T* to = const_cast<T*>(last);
        const size_t count = to - from;
        // An empty range would otherwise move each later element onto itself.
        if (count == 0)
            return from;
        std::move(to, end(), from);
        std::destroy(end() - count, end());
        m_Size -= count;
        return from;
    }

    template <class ForwardIt, class = typename std::iterator_traits<ForwardIt>::iterator_category>
    void assign(ForwardIt first, ForwardIt last)
    {
        // Clearing would destroy the source elements, so they are copied out first. The old
        // contents go into the temporary and die with it.
        if (points_into_this(first))
        {
            dynamic_array copy(first, last, m_Label);
            swap_contents(copy);
            return;
        }
        // With the size at 0, reallocate has no old elements to carry over.
        clear();
        const size_t count = static_cast<size_t>(std::distance(first, last));
        // External storage is always replaced here, even when it is large enough, so it is not
        // overwritten.
        if (count > capacity() || !owns_data())
            reallocate(count);
        std::uninitialized_copy(first, last, m_Data);
        m_Size = count;
    }

    void assign(size_t count, const T& value)
    {
        // Taken before clear, since value may be an element of this array.
        T copy(value);
        clear();
        resize(count, copy);
    }

    // Points the array at storage it does not own, without copying. The
    // storage must outlive the array's use of it; growing copies it first.
    void assign_external(T* first, T* last)
    {
        static_assert(std::is_trivially_destructible<T>::value, "external storage holds plain data");
        // Owned storage is freed here, so the given range must not lie inside it.
        clear_dealloc();
        m_Data = first;
        m_Size = last - first;
        // Capacity equals size: five elements give capacity 5 plus the mark.
        m_Capacity = m_Size | kNotOwnedBit;
    }

    void clear()
    {
        std::destroy(begin(), end());
        m_Size = 0;
    }

    // Frees owned storage; size and capacity become 0.
    void clear_dealloc()
    {
        clear();
        if (m_Data != nullptr && owns_data())
            VELKO_FREE(m_Label, m_Data);
        m_Data = nullptr;
        // This also drops the external mark, so an array without storage counts as owning.
        m_Capacity = 0;
    }

    // The labels travel with the storage, because each block must be freed with the label it was
    // allocated from. No element is moved.
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    // The highest bit of size_t. allocate_storage and reallocate bound the element count so that a
    // real capacity cannot reach it.
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr size_t kAlignment = alignof(T);

    // Builds the temporary copies that insert and assign need when their source lies inside the
    // array.
    template <class ForwardIt, class = typename std::iterator_traits<ForwardIt>::iterator_category>
    dynamic_array(ForwardIt first, ForwardIt last, MemLabelIdentifier label) : m_Label(label)
    {
        const size_t count = static_cast<size_t>(std::distance(first, last));
        reallocate(count);
        std::uninitialized_copy(first, last, m_Data);
        m_Size = count;
    }

    // Tells whether a range starts among the live elements; checking the start is enough for a
    // contiguous range. Only raw pointers, the array's own iterator type, are compared, and a
    // pointer equal to end() counts as outside.
    template <class It> bool points_into_this(const It& it) const
    {
        if constexpr (std::is_pointer<It>::value)
        {
            const void* p = static_cast<const void*>(it);
            return m_Data != nullptr && p >= static_cast<const void*>(m_Data) && p < static_cast<const void*>(m_Data + m_Size);
        }
        return false;
    }

    // Overwrites the members without freeing anything, so the caller must hold no storage: the
    // move constructor starts empty, and move assignment calls clear_dealloc first.
    void steal(dynamic_array& other) noexcept
    {
        m_Data = other.m_Data;
        m_Label = other.m_Label;
        m_Size = other.m_Size;
        m_Capacity = other.m_Capacity;
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    // Keeps this array's label while taking the other's elements.
    void swap_contents(dynamic_array& other)
    {
        // Relabelling before the swap leaves both arrays with the same label, so the exchange
        // cannot change this one's.
        if (other.m_Label != m_Label)
            other.set_memory_label(m_Label);
        swap(other);
    }

    template <class Construct> void resize_with(size_t count, Construct construct)
    {
        // Taking the larger of count and capacity keeps spare room when leaving external storage:
        // one cut from 8 elements to 4 and then resized to 6 becomes owned storage for 8.
        if (count > capacity() || (count > m_Size && !owns_data()))
            reallocate(std::max(count, capacity()));
        for (size_t i = m_Size; i < count; ++i)
            construct(m_Data + i);
        // The cut-off elements are destroyed, but the storage keeps its capacity.
        if (count < m_Size)
            std::destroy(m_Data + count, m_Data + m_Size);
        m_Size = count;
    }

    // Room for `count` elements in owned storage, doubling the capacity.
    void grow(size_t count)
    {
        if (count <= capacity() && owns_data())
            return;
        // The 1 covers an empty array, whose doubled capacity is still 0. A full array of 4 asked
        // for 5 gets 8, but asked for 14 it gets exactly 14.
        size_t newCapacity = std::max<size_t>(capacity() * 2, 1);
        reallocate(std::max(newCapacity, count));
    }

    static T* allocate_storage(size_t count, MemLabelIdentifier label)
    {
        // Keeps count * sizeof(T) from overflowing and the ownership bit clear. With a 64-bit
        // size_t and 8-byte elements the limit is 2^60 - 1 elements.
        if (count > (~kNotOwnedBit) / sizeof(T))
            out_of_memory();
        T* data = static_cast<T*>(VELKO_MALLOC_ALIGNED(label, count * sizeof(T), kAlignment));
        if (data == nullptr)
            out_of_memory();
        return data;
    }

    // Moves count elements into raw memory and leaves the source as raw memory too, so the caller
    // only has to free it. The two ranges must not overlap.
    static void relocate(T* to, T* from, size_t count)
    {
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            // A new array has a null source, which memcpy must not be given even for zero bytes.
            if (count != 0)
                std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
        }
        else
        {
            std::uninitialized_move(from, from + count, to);
            std::destroy(from, from + count);
        }
    }

    // Owned storage of exactly `count` elements (count >= size).
    void reallocate(size_t count)
    {
        if (count == 0)
        {
            if (m_Data != nullptr && owns_data())
                VELKO_FREE(m_Label, m_Data);
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        // Plain data may be moved as bytes, so the memory manager can resize the block itself.
        // Other types need their move constructors run and take the path below.
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            if (m_Data != nullptr && owns_data())
            {
                if (count > (~kNotOwnedBit) / sizeof(T))
                    out_of_memory();
                T* data = static_cast<T*>(VELKO_REALLOC_ALIGNED(m_Label, m_Data, count * sizeof(T), kAlignment));
                if (data == nullptr)
                    out_of_memory();
                m_Data = data;
                m_Capacity = count;
                return;
            }
        }
        T* data = allocate_storage(count, m_Label);
        // An array with no storage yet also comes this way, with nothing to relocate or free.
        if (owns_data())
        {
            relocate(data, m_Data, m_Size);
            if (m_Data != nullptr)
                VELKO_FREE(m_Label, m_Data);
        }
        else
        {
            // Storage not owned is copied and left as it is.
            std::uninitialized_copy(m_Data, m_Data + m_Size, data);
        }
        m_Data = data;
        // Stored without the mark, so from here on the array owns its storage, even if it was
        // external before.
        m_Capacity = count;
    }

    // The memory manager has reported the failure; an array cannot go on
    // without the room its caller is about to write into.
    [[noreturn]] static void out_of_memory()
    {
        ErrorString("dynamic_array: could not allocate its storage");
        std::abort();
    }

    T* m_Data = nullptr;
    MemLabelIdentifier m_Label = kMemDynamicArray;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
