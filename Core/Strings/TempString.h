#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Core/Allocator/MemoryManager.h"

// The engine's string of one 24-byte layout: up to 22 characters inline; a
// longer text lives in a buffer of the string's label, aligned to 16, and the
// capacity word holds the buffer's byte size with its top bit set. Inline,
// the last byte holds the length. Allocation failure leaves the string as it
// was.
template<MemLabelIdentifier Label>
class BasicLabelString
{
public:
    typedef char value_type;
    typedef size_t size_type;
    typedef char* iterator;
    typedef const char* const_iterator;
    static const size_t npos = static_cast<size_t>(-1);
    static const size_t kInlineCapacity = 22;

    BasicLabelString() { SetInline(0); }
    BasicLabelString(const char* text) : BasicLabelString(text, text ? std::strlen(text) : 0) {}
    BasicLabelString(const char* text, size_t length);
    explicit BasicLabelString(std::string_view text) : BasicLabelString(text.data(), text.size()) {}
    BasicLabelString(const BasicLabelString& other) : BasicLabelString(other.data(), other.size()) {}
    BasicLabelString(BasicLabelString&& other) noexcept
    {
        std::memcpy(m_Bytes, other.m_Bytes, sizeof(m_Bytes));
        other.SetInline(0);
    }
    ~BasicLabelString() { ReleaseBuffer(); }

    BasicLabelString& operator=(const BasicLabelString& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    BasicLabelString& operator=(BasicLabelString&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseBuffer();
            std::memcpy(m_Bytes, other.m_Bytes, sizeof(m_Bytes));
            other.SetInline(0);
        }
        return *this;
    }
    BasicLabelString& operator=(const char* text) { return assign(text, text ? std::strlen(text) : 0); }
    BasicLabelString& operator=(std::string_view text) { return assign(text.data(), text.size()); }

    const char* c_str() const { return data(); }
    const char* data() const { return IsLong() ? m_Long.data : m_Bytes; }
    char* data() { return IsLong() ? m_Long.data : m_Bytes; }
    size_t size() const { return IsLong() ? m_Long.size : static_cast<size_t>(m_Bytes[kLengthByte]); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    // Characters that fit without a new buffer.
    size_t capacity() const { return IsLong() ? LongBytes() - 1 : kInlineCapacity; }
    bool is_inline() const { return !IsLong(); }

    void reserve(size_t n);
    void clear() { SetSize(0); }
    void resize(size_t n, char c = '\0');

    BasicLabelString& assign(const char* text, size_t length);
    BasicLabelString& append(const char* text, size_t length);
    BasicLabelString& append(const char* text) { return append(text, text ? std::strlen(text) : 0); }
    BasicLabelString& append(std::string_view text) { return append(text.data(), text.size()); }
    BasicLabelString& append(size_t count, char c);
    BasicLabelString& operator+=(const char* text) { return append(text); }
    BasicLabelString& operator+=(std::string_view text) { return append(text); }
    BasicLabelString& operator+=(const BasicLabelString& text) { return append(text.data(), text.size()); }
    BasicLabelString& operator+=(char c) { return append(1, c); }
    void push_back(char c) { append(1, c); }
    void pop_back()
    {
        if (!empty())
            SetSize(size() - 1);
    }
    BasicLabelString& erase(size_t pos, size_t count = npos);

    char& operator[](size_t i) { return data()[i]; }
    const char& operator[](size_t i) const { return data()[i]; }
    char& front() { return data()[0]; }
    char& back() { return data()[size() - 1]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }

    operator std::string_view() const { return std::string_view(data(), size()); }
    size_t find(char c, size_t pos = 0) const { return std::string_view(*this).find(c, pos); }
    size_t find(std::string_view text, size_t pos = 0) const { return std::string_view(*this).find(text, pos); }
    size_t rfind(char c, size_t pos = npos) const { return std::string_view(*this).rfind(c, pos); }
    BasicLabelString substr(size_t pos, size_t count = npos) const
    {
        std::string_view view = std::string_view(*this).substr(pos < size() ? pos : size(), count);
        return BasicLabelString(view.data(), view.size());
    }
    int compare(std::string_view text) const { return std::string_view(*this).compare(text); }

    friend bool operator==(const BasicLabelString& a, std::string_view b) { return std::string_view(a) == b; }
    friend bool operator==(const BasicLabelString& a, const BasicLabelString& b) { return std::string_view(a) == std::string_view(b); }
    friend bool operator==(const BasicLabelString& a, const char* b) { return std::string_view(a) == std::string_view(b); }
    friend bool operator<(const BasicLabelString& a, const BasicLabelString& b) { return std::string_view(a) < std::string_view(b); }

private:
    enum { kLengthByte = 23 };
    static const uint64_t kLongFlag = uint64_t(1) << 63;

    bool IsLong() const { return (static_cast<unsigned char>(m_Bytes[kLengthByte]) & 0x80) != 0; }
    size_t LongBytes() const { return static_cast<size_t>(m_Long.capacityWord & ~kLongFlag); }
    void SetInline(size_t length)
    {
        m_Bytes[length] = '\0';
        m_Bytes[kLengthByte] = static_cast<char>(length);
    }
    void SetSize(size_t length)
    {
        if (IsLong())
        {
            m_Long.size = length;
            m_Long.data[length] = '\0';
        }
        else
            SetInline(length);
    }
    void ReleaseBuffer()
    {
        if (IsLong())
            FreeWithLabel(m_Long.data, Label);
    }
    // Moves the text into a buffer of `bytes` bytes (inline for 0); false
    // when the buffer cannot be had.
    bool Rebuffer(size_t bytes);

    struct LongForm
    {
        char* data;
        size_t size;
        uint64_t capacityWord;
    };
    union
    {
        LongForm m_Long;
        char m_Bytes[24];
    };
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the long flag is read from the last byte");

template<MemLabelIdentifier Label>
BasicLabelString<Label>::BasicLabelString(const char* text, size_t length)
{
    SetInline(0);
    if (length <= kInlineCapacity)
    {
        if (length)
            std::memcpy(m_Bytes, text, length);
        SetInline(length);
        return;
    }
    size_t bytes = (length + 16) & ~size_t(15);
    char* buffer = static_cast<char*>(AllocateWithLabel(bytes, 16, Label, kAllocateOptionsNone, __FILE__, __LINE__));
    if (buffer == nullptr)
        return;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    m_Long.data = buffer;
    m_Long.size = length;
    m_Long.capacityWord = bytes | kLongFlag;
}

template<MemLabelIdentifier Label>
bool BasicLabelString<Label>::Rebuffer(size_t bytes)
{
    const size_t length = size();
    if (bytes == 0)
    {
        if (!IsLong())
            return true;
        char* old = m_Long.data;
        std::memcpy(m_Bytes, old, length);
        SetInline(length);
        FreeWithLabel(old, Label);
        return true;
    }
    char* buffer = static_cast<char*>(AllocateWithLabel(bytes, 16, Label, kAllocateOptionsNone, __FILE__, __LINE__));
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, data(), length);
    buffer[length] = '\0';
    ReleaseBuffer();
    m_Long.data = buffer;
    m_Long.size = length;
    m_Long.capacityWord = bytes | kLongFlag;
    return true;
}

template<MemLabelIdentifier Label>
void BasicLabelString<Label>::reserve(size_t n)
{
    if (n < size())
        n = size();
    size_t newCapacity = n <= kInlineCapacity ? kInlineCapacity : ((n + 16) & ~size_t(15)) - 1;
    if (newCapacity == capacity())
        return;
    Rebuffer(newCapacity == kInlineCapacity ? 0 : newCapacity + 1);
}

template<MemLabelIdentifier Label>
BasicLabelString<Label>& BasicLabelString<Label>::append(const char* text, size_t length)
{
    if (length == 0)
        return *this;
    const size_t oldSize = size();
    const size_t newSize = oldSize + length;
    if (newSize <= capacity())
    {
        std::memmove(data() + oldSize, text, length);
        SetSize(newSize);
        return *this;
    }
    size_t wanted = 2 * capacity() > newSize ? 2 * capacity() : newSize;
    size_t bytes = (wanted + 1 + 15) & ~size_t(15);
    if (bytes < 23)
        bytes = 23;
    char* buffer = static_cast<char*>(AllocateWithLabel(bytes, 16, Label, kAllocateOptionsNone, __FILE__, __LINE__));
    if (buffer == nullptr)
        return *this;
    // `text` may point into the old buffer: it is freed only after the copy.
    std::memcpy(buffer, data(), oldSize);
    std::memcpy(buffer + oldSize, text, length);
    buffer[newSize] = '\0';
    ReleaseBuffer();
    m_Long.data = buffer;
    m_Long.size = newSize;
    m_Long.capacityWord = bytes | kLongFlag;
    return *this;
}

template<MemLabelIdentifier Label>
BasicLabelString<Label>& BasicLabelString<Label>::append(size_t count, char c)
{
    if (count == 0)
        return *this;
    const size_t oldSize = size();
    if (oldSize + count > capacity())
    {
        size_t wanted = 2 * capacity() > oldSize + count ? 2 * capacity() : oldSize + count;
        if (!Rebuffer((wanted + 1 + 15) & ~size_t(15)))
            return *this;
    }
    std::memset(data() + oldSize, c, count);
    SetSize(oldSize + count);
    return *this;
}

template<MemLabelIdentifier Label>
BasicLabelString<Label>& BasicLabelString<Label>::assign(const char* text, size_t length)
{
    if (length <= capacity())
    {
        if (length)
            std::memmove(data(), text, length);
        SetSize(length);
        return *this;
    }
    BasicLabelString copy(text, length);
    if (copy.size() == length)
        *this = static_cast<BasicLabelString&&>(copy);
    return *this;
}

template<MemLabelIdentifier Label>
void BasicLabelString<Label>::resize(size_t n, char c)
{
    if (n > size())
        append(n - size(), c);
    else
        SetSize(n);
}

template<MemLabelIdentifier Label>
BasicLabelString<Label>& BasicLabelString<Label>::erase(size_t pos, size_t count)
{
    const size_t length = size();
    if (pos >= length)
        return *this;
    if (count > length - pos)
        count = length - pos;
    std::memmove(data() + pos, data() + pos + count, length - pos - count);
    SetSize(length - count);
    return *this;
}

// Temporary text of the calling thread; free it on the same thread.
typedef BasicLabelString<kMemTempAlloc> TempString;
typedef BasicLabelString<kMemString> CoreString;

extern template class BasicLabelString<kMemTempAlloc>;
extern template class BasicLabelString<kMemString>;

// printf-style formatting through a 10,240-byte buffer; longer output is cut
// at 10,239 characters.
TempString FormatTempString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
