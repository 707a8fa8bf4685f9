/*
 * Packs floats, integers and quaternions into bit streams of a fixed width per item and unpacks
 * them again. All three go through BitWriter and BitReader, which share one bit order, so a change
 * to one must be matched in the other. Floats are stored as steps within their range, integers at
 * the width of the largest value, and quaternions in 32 bits each. The Encode methods size and
 * zero the data before writing; the item count and, except for quaternions, the bit size are
 * needed again to decode it.
 */
#include "Runtime/Device/Meshes/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values lowest bit first, splitting them across bytes where needed. Bits are only ORed
// in, so the data must already be zeroed and large enough. Writing 5 with 3 bits at position 6
// puts its low two bits, 01, into bits 6 and 7, and the remaining 1 into bit 0 of the next byte.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        for (int written = 0; written < bits;)
        {
            const int bitInByte = int(m_Position & 7);
            const int take = std::min(8 - bitInByte, bits - written);
            const uint32_t part = (value >> written) & ((1u << take) - 1);
            m_Data[m_Position >> 3] |= uint8_t(part << bitInByte);
            written += take;
            m_Position += take;
        }
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Position = 0;
};

class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, uint64_t position) : m_Data(data), m_Position(position) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int read = 0; read < bits;)
        {
            const int bitInByte = int(m_Position & 7);
            const int take = std::min(8 - bitInByte, bits - read);
            const size_t byte = size_t(m_Position >> 3);
            // Bits past the end of the data read as zero, while the position still advances.
            const uint32_t part = byte < m_Data.size() ? (uint32_t(m_Data[byte]) >> bitInByte) & ((1u << take) - 1) : 0;
            value |= part << read;
            read += take;
            m_Position += take;
        }
        return value;
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Position;
};

size_t PackedBytes(uint64_t items, int bits)
{
    // Rounds up to whole bytes: 3 items of 3 bits are 9 bits and take 2 bytes. The product is made
    // in 64 bits so that large counts do not wrap.
    return size_t((items * uint64_t(bits) + 7) / 8);
}

int SignificantBits(uint32_t value)
{
    int bits = 0;
    while (value != 0)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// The largest value sets the width for all: {1, 5, 2} needs 3 bits each, 9 bits in total, so 2
// bytes. If all values are zero the width is 0 and no bytes are stored.
template <class T> void EncodeInts(const T* values, uint32_t count, uint32_t& numItems, std::vector<uint8_t>& data, uint8_t& bitSize)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    numItems = count;
    bitSize = uint8_t(SignificantBits(largest));
    data.assign(PackedBytes(count, bitSize), 0);
    BitWriter writer(data);
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(values[i], bitSize);
}

template <class T> void DecodeInts(T* out, uint32_t numItems, const std::vector<uint8_t>& data, uint8_t bitSize)
{
    BitReader reader(data, 0);
    for (uint32_t i = 0; i < numItems; ++i)
        out[i] = T(reader.Read(std::min<int>(bitSize, 32)));
}
} // namespace

void PackedBitVectorFloat::Encode(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust)
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    auto item = [&](int chunk, int k)
    {
        // Items are addressed by byte offset, so the chunk stride may include other data between
        // chunks.
        float v;
        memcpy(&v, reinterpret_cast<const uint8_t*>(data) + size_t(chunk) * chunkStride + size_t(k) * 4, 4);
        return v;
    };
    for (int c = 0; c < chunkCount; ++c)
        for (int k = 0; k < itemsPerChunk; ++k)
        {
            lo = std::min(lo, item(c, k));
            hi = std::max(hi, item(c, k));
        }
    const uint32_t count = uint32_t(std::max(0, itemsPerChunk * chunkCount));
    m_NumItems = count;
    m_Range = count != 0 ? hi - lo : 0.0f;
    m_Start = count != 0 ? lo : 0.0f;
    // Widens or narrows the size with the range, to keep the step about equal: 10 bits become 13
    // for a range of 8, and 8 for a range of 0.25.
    if (adjust && m_Range > 0.0f)
        bitSize += int(std::ceil(std::log2(m_Range)));
    // A small range can push the adjusted size below zero: keep it within 0..32.
    bitSize = std::clamp(bitSize, 0, 32);
    // Equal values need no bits, since m_Start alone gives them back.
    m_BitSize = count == 0 || lo == hi ? 0 : uint8_t(bitSize);
    m_Data.assign(PackedBytes(count, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    // 32 bits are handled apart because shifting a 32-bit one by 32 is undefined.
    const double levels = m_BitSize == 32 ? 4294967295.0 : double((1u << m_BitSize) - 1);
    const float scale = m_Range != 0.0f ? 1.0f / m_Range : 0.0f;
    BitWriter writer(m_Data);
    for (int c = 0; c < chunkCount; ++c)
        for (int k = 0; k < itemsPerChunk; ++k)
        {
            // From a range of -1 to 1 at 8 bits, 0 gives t = 0.5 and is stored as 128, which
            // decodes to about 0.004.
            const float t = std::clamp((item(c, k) - m_Start) * scale, 0.0f, 1.0f);
            writer.Write(uint32_t(float(levels) * t + 0.5f), m_BitSize);
        }
}

void PackedBitVectorFloat::Decode(float* out, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    // A negative count means all whole chunks: 10 items at 3 per chunk give 3 chunks, and the last
    // item is not decoded.
    if (chunkCount < 0)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    const int bits = std::min<int>(m_BitSize, 32);
    // With 0 bits each read gives 0, so every item decodes to m_Start and the step does not
    // matter.
    const double step = bits == 0 ? double(m_Range) : double(m_Range) / (bits == 32 ? 4294967295.0 : double((1u << bits) - 1));
    BitReader reader(m_Data, uint64_t(firstItem) * bits);
    for (int c = 0; c < chunkCount; ++c)
        for (int k = 0; k < itemsPerChunk; ++k)
        {
            const float value = float(step * reader.Read(bits) + m_Start);
            memcpy(reinterpret_cast<uint8_t*>(out) + size_t(c) * chunkStride + size_t(k) * 4, &value, 4);
        }
}

bool PackedBitVectorFloat::IsConsistent() const
{
    // More data than needed is accepted; too little, or a width above 32, is not.
    return m_BitSize <= 32 && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

void PackedBitVectorInt::Encode(const uint32_t* values, uint32_t count)
{
    EncodeInts(values, count, m_NumItems, m_Data, m_BitSize);
}

void PackedBitVectorInt::Encode(const uint16_t* values, uint32_t count)
{
    EncodeInts(values, count, m_NumItems, m_Data, m_BitSize);
}

void PackedBitVectorInt::Decode(uint32_t* out) const
{
    DecodeInts(out, m_NumItems, m_Data, m_BitSize);
}

void PackedBitVectorInt::Decode(uint16_t* out) const
{
    DecodeInts(out, m_NumItems, m_Data, m_BitSize);
}

bool PackedBitVectorInt::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

// Leaves out the component of largest magnitude and stores its index and sign in 3 bits, then the
// others in 9, 10 and 10 bits, which makes exactly the 4 bytes reserved per quaternion.
void PackedBitVectorQuat::Encode(const float* xyzw, uint32_t count)
{
    m_NumItems = count;
    m_Data.assign(size_t(count) * 4, 0);
    BitWriter writer(m_Data);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* q = xyzw + size_t(i) * 4;
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        writer.Write(uint32_t(largest | (q[largest] < 0.0f ? 4 : 0)), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // The component after the largest, wrapping around, gets the 9 bits: if w (3) is
            // largest, that is x (0). Decode must use the same rule to stay in step.
            const int bits = k == (largest + 1) % 4 ? 9 : 10;
            const float t = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(uint32_t(float((1u << bits) - 1) * t), bits);
        }
    }
}

void PackedBitVectorQuat::Decode(float* xyzw) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        float* q = xyzw + size_t(i) * 4;
        const uint32_t code = reader.Read(3);
        const int largest = int(code & 3);
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = k == (largest + 1) % 4 ? 9 : 10;
            // Maps the code back to -1..1: a 10-bit 0 was stored as 511 and returns as about
            // -0.001.
            q[k] = float(reader.Read(bits) / (double((1u << bits) - 1) * 0.5) - 1.0);
            sum += q[k] * q[k];
        }
        // Inputs that were not unit quaternions could make the root negative.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (code & 4)
            q[largest] = -q[largest];
    }
}
