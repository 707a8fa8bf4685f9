/*
 * Supplies the stream tests with a filled object, a different object to read into, and the exact
 * bytes the filled one must become. AllFields::Transfer fixes the field order and MakeAllFields
 * the values, while AllFieldsGolden spells out both by hand through GoldenBytes, so a change to
 * either needs a matching change there. Marks set while the bytes are built let a test find a
 * count inside them and overwrite it.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"

namespace StreamTests
{
// Inner{1, ""} in MakeAllFields needs an aggregate with m_A ahead of m_Text, so adding a
// constructor or swapping the fields would break it.
struct Inner
{
    int32_t m_A = 0;
    std::string m_Text;
    DECLARE_SERIALIZE(Inner)

    bool operator==(const Inner& other) const { return m_A == other.m_A && m_Text == other.m_Text; }
};

template <class TransferFunction> void Inner::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_A);
    TRANSFER(m_Text);
}

// One field of every kind the streams carry.
struct AllFields
{
    bool m_Bool = false;
    int8_t m_SInt8 = 0;
    uint8_t m_UInt8 = 0;
    int16_t m_SInt16 = 0;
    uint16_t m_UInt16 = 0;
    int32_t m_Int = 0;
    uint32_t m_UInt = 0;
    int64_t m_SInt64 = 0;
    uint64_t m_UInt64 = 0;
    float m_Float = 0;
    double m_Double = 0;
    std::string m_Name;
    std::vector<uint16_t> m_Shorts;
    std::vector<uint8_t> m_Bytes;
    std::map<int32_t, std::string> m_Map;
    Inner m_Inner;
    dynamic_array<float> m_Floats;
    std::vector<Inner> m_Inners;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Bool);
        TRANSFER(m_SInt8);
        TRANSFER(m_UInt8);
        // Three one-byte fields end at offset 3; one byte of padding brings m_SInt16 to offset 4.
        transfer.Align();
        TRANSFER(m_SInt16);
        TRANSFER(m_UInt16);
        TRANSFER(m_Int);
        TRANSFER(m_UInt);
        TRANSFER(m_SInt64);
        TRANSFER(m_UInt64);
        TRANSFER(m_Float);
        TRANSFER(m_Double);
        TRANSFER(m_Name);
        TRANSFER(m_Shorts);
        // The shorts need this call, as three of them end 2 bytes short of a boundary. m_Bytes has
        // none, yet AllFieldsGolden pads its 5 bytes as well: a byte vector is expected to pad
        // itself.
        transfer.Align();
        TRANSFER(m_Bytes);
        TRANSFER(m_Map);
        TRANSFER(m_Inner);
        TRANSFER(m_Floats);
        TRANSFER(m_Inners);
    }

    // Floats are compared exactly, which suits values that are stored bit for bit. The size check
    // on m_Floats must stay ahead of std::equal, which would read past the end of a shorter
    // o.m_Floats.
    bool operator==(const AllFields& o) const
    {
        return m_Bool == o.m_Bool && m_SInt8 == o.m_SInt8 && m_UInt8 == o.m_UInt8 && m_SInt16 == o.m_SInt16 && m_UInt16 == o.m_UInt16 &&
               m_Int == o.m_Int && m_UInt == o.m_UInt && m_SInt64 == o.m_SInt64 && m_UInt64 == o.m_UInt64 && m_Float == o.m_Float &&
               m_Double == o.m_Double && m_Name == o.m_Name && m_Shorts == o.m_Shorts && m_Bytes == o.m_Bytes && m_Map == o.m_Map &&
               m_Inner == o.m_Inner && m_Floats.size() == o.m_Floats.size() &&
               std::equal(m_Floats.begin(), m_Floats.end(), o.m_Floats.begin()) && m_Inners == o.m_Inners;
    }
};

// Negative numbers and values with differing bytes, such as 0x0102030405060708, make a lost sign
// or a wrong byte order visible. Three shorts and five bytes leave both vectors in need of
// padding.
inline AllFields MakeAllFields()
{
    AllFields o;
    o.m_Bool = true;
    o.m_SInt8 = -2;
    o.m_UInt8 = 0xAB;
    o.m_SInt16 = -3;
    o.m_UInt16 = 0x1234;
    o.m_Int = -5;
    o.m_UInt = 0xDEADBEEF;
    o.m_SInt64 = -7;
    o.m_UInt64 = 0x0102030405060708ull;
    o.m_Float = 1.5f;
    o.m_Double = -2.25;
    o.m_Name = "abc";
    o.m_Shorts = {1, 0xFFFE, 0x0302};
    o.m_Bytes = {9, 8, 7, 6, 5};
    // The map sorts by key, so 1 is streamed before 2 whatever the order here.
    o.m_Map = {{2, "x"}, {1, "hello"}};
    o.m_Inner.m_A = 42;
    o.m_Inner.m_Text = "hi";
    o.m_Floats = {0.5f, -1.0f};
    o.m_Inners = {Inner{1, ""}, Inner{2, "z"}};
    return o;
}

// Distinct values that no stream in the tests holds.
inline AllFields MakeSentinelFields()
{
    AllFields o;
    o.m_Bool = false;
    o.m_SInt8 = 55;
    o.m_UInt8 = 66;
    o.m_SInt16 = 777;
    o.m_UInt16 = 888;
    o.m_Int = 999;
    o.m_UInt = 1111;
    o.m_SInt64 = 2222;
    o.m_UInt64 = 3333;
    o.m_Float = 44.0f;
    o.m_Double = 55.0;
    // The string and the containers start with content, so a failed read that emptied one would
    // show in a comparison.
    o.m_Name = "sentinel";
    o.m_Shorts = {7, 7};
    o.m_Bytes = {1};
    o.m_Map = {{9, "nine"}};
    o.m_Inner.m_A = 123;
    o.m_Inner.m_Text = "inner";
    o.m_Floats = {3.0f};
    o.m_Inners = {Inner{5, "five"}};
    return o;
}

// Builds expected stream bytes in either byte order.
class GoldenBytes
{
public:
    explicit GoldenBytes(bool bigEndian) : m_BigEndian(bigEndian) {}

    // T decides how many bytes are added, hence the casts in the callers: uint16_t(0x1234) adds
    // two, a bare 0x1234 would add four. Bytes are taken in host order and reversed for
    // big-endian, which presumes a little-endian host: 34 12 becomes 12 34.
    template <class T> GoldenBytes& Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(bytes[m_BigEndian ? sizeof(T) - 1 - i : i]);
        return *this;
    }
    // Characters are never swapped. A literal passed here ends at its first zero byte.
    GoldenBytes& Raw(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Measures from the start of the buffer and adds 0 to 3 zeros, none if the size is already a
    // multiple of four.
    GoldenBytes& Pad()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    // "abc" takes 4 + 3 + 1 = 8 bytes, an empty text only the 4 of its length.
    GoldenBytes& String(const std::string& text) { return Put(int32_t(text.size())).Raw(text).Pad(); }
    // Remembers where the next value starts.
    GoldenBytes& Mark(const char* name)
    {
        m_Marks[name] = m_Bytes.size();
        return *this;
    }
    // Throws std::out_of_range for a name that was never marked.
    size_t At(const char* name) const { return m_Marks.at(name); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
    std::map<std::string, size_t> m_Marks;
};

// The stream of MakeAllFields(), with the counts marked.
inline GoldenBytes AllFieldsGolden(bool bigEndian)
{
    GoldenBytes g(bigEndian);
    g.Put(uint8_t(1)).Put(int8_t(-2)).Put(uint8_t(0xAB)).Pad();
    g.Put(int16_t(-3)).Put(uint16_t(0x1234)).Put(int32_t(-5)).Put(uint32_t(0xDEADBEEF));
    // The double starts at offset 36, since alignment here is to four bytes and not eight. m_Name
    // follows at 44.
    g.Put(int64_t(-7)).Put(uint64_t(0x0102030405060708ull)).Put(1.5f).Put(-2.25);
    g.Mark("m_Name").String("abc");
    g.Mark("m_Shorts").Put(int32_t(3)).Put(uint16_t(1)).Put(uint16_t(0xFFFE)).Put(uint16_t(0x0302)).Pad();
    g.Mark("m_Bytes").Put(int32_t(5)).Raw("\x09\x08\x07\x06\x05").Pad();
    // The second mark sits after the key, on the length of "hello", so a test can damage a string
    // inside the map.
    g.Mark("m_Map").Put(int32_t(2)).Put(int32_t(1)).Mark("m_Map.hello").String("hello").Put(int32_t(2)).String("x");
    g.Mark("m_Inner").Put(int32_t(42)).Mark("m_Inner.m_Text").String("hi");
    g.Mark("m_Floats").Put(int32_t(2)).Put(0.5f).Put(-1.0f);
    // Starts at offset 132; the whole stream is 156 bytes long.
    g.Mark("m_Inners").Put(int32_t(2)).Put(int32_t(1)).String("").Put(int32_t(2)).String("z");
    return g;
}
} // namespace StreamTests
