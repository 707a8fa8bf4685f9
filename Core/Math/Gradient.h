#pragma once

#include <cstdint>

#include "Core/Serialize/TransferFlags.h"
#include "Core/Math/Color.h"

// The table the particle system samples: the colour at every merged key time.
// Segment i (times[i - 1] to times[i]) is sampled at T with the fraction
// f = (recips[i] * (T - times[i - 1])) >> 16, from 0 to 256.
struct PackedGradient
{
    uint32_t colors[16]; // r in bits 0-7, g 8-15, b 16-23, a 24-31
    uint32_t times[16];  // 0 to 65535, ascending, no duplicates
    uint32_t recips[16]; // 16777216 / (times[i] - times[i - 1]) + 1; [0] unused
    uint32_t count;
};
static_assert(sizeof(PackedGradient) == 49 * 4, "49 words");

// A colour over normalised time from up to eight colour keys and eight alpha
// keys, with 16-bit times (65535 is the end) and integer blending. Colour
// key i owns the r, g and b bytes of slot i, alpha key i its a byte. Keys are
// expected in ascending time order; nothing sorts them.
class Gradient
{
public:
    enum
    {
        kMaxKeys = 8
    };

    // Opaque white from start to end: two colour keys and two alpha keys.
    Gradient();

    ColorRGBA32& GetKey(int i) { return m_Keys[i]; }
    const ColorRGBA32& GetKey(int i) const { return m_Keys[i]; }
    uint16_t& GetColorTime(int i) { return m_ColorTimes[i]; }
    uint16_t GetColorTime(int i) const { return m_ColorTimes[i]; }
    uint16_t& GetAlphaTime(int i) { return m_AlphaTimes[i]; }
    uint16_t GetAlphaTime(int i) const { return m_AlphaTimes[i]; }

    // Counts above 8 can come from stored data; users take at most 8.
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    void SetNumColorKeys(int count) { m_NumColorKeys = static_cast<uint8_t>(count); }
    void SetNumAlphaKeys(int count) { m_NumAlphaKeys = static_cast<uint8_t>(count); }

    void BuildPacked(PackedGradient& out) const;

    // Stored nested in other objects under this name.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Fewer than two keys of a kind become two keys holding key 0's value.
    void RepairKeyCounts();

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// The blend of one 8-bit channel from a at time t0 to b at time t1, at time T:
// f = ((T - t0) * 65536 / (t1 - t0)) >> 8 (a zero span counts as 1), then
// a + floor((b - a) * f / 256), which always lies between a and b.
int BlendGradientChannel(int a, int b, uint32_t t0, uint32_t t1, uint32_t T);

template <class TransferFunction> void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kMetaFlag0x1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kMetaFlag0x1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kMetaFlag0x1);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kMetaFlag0x1);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kMetaFlag0x1);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        RepairKeyCounts();
}
