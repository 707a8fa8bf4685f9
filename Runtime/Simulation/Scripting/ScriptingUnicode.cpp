/*
 * Converts text between UTF-8 and UTF-16. The pointer-based functions work one character at a time
 * and advance source and target past whole characters only, so after a failure the caller can see
 * where conversion stopped. The two length-based overloads wrap them for callers with a buffer of
 * the worst-case size.
 */
#include "Runtime/Simulation/Scripting/ScriptingUnicode.h"

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxBMP = 0xFFFF;
constexpr uint32_t kMaxUTF16 = 0x10FFFF;
constexpr uint32_t kHighSurrogateStart = 0xD800;
constexpr uint32_t kHighSurrogateEnd = 0xDBFF;
constexpr uint32_t kLowSurrogateStart = 0xDC00;
constexpr uint32_t kLowSurrogateEnd = 0xDFFF;

// Bytes that follow a lead byte; 4 and 5 are never legal.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the lead and continuation bytes add beyond the payload bits.
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};
// Indexed by the length of the sequence in bytes; the zero at index 1 leaves ASCII unchanged.
constexpr uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// One sequence of `length` bytes: continuation bytes in range, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool IsLegalUTF8(const uint8_t* source, int length)
{
    if (length < 1 || length > 4)
        return false;
    const uint8_t lead = source[0];
    for (int i = length - 1; i >= 1; --i)
    {
        const uint8_t byte = source[i];
        if (byte < 0x80 || byte > 0xBF)
            return false;
        // Only the second byte has limits that depend on the lead byte.
        if (i != 1)
            continue;
        // What the limits keep out: E0 9F BF would be an overlong U+07FF, ED A0 80 the surrogate
        // U+D800, F0 8F BF BF an overlong U+FFFF, and F4 90 80 80 would be U+110000.
        switch (lead)
        {
        case 0xE0:
            if (byte < 0xA0)
                return false;
            break;
        case 0xED:
            if (byte > 0x9F)
                return false;
            break;
        case 0xF0:
            if (byte < 0x90)
                return false;
            break;
        case 0xF4:
            if (byte > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    // Refuses a continuation byte in lead position, and C0 and C1, which could only spell ASCII in
    // two bytes.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}
} // namespace

UnicodeConversionResult ConvertUTF8toUTF16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target, uint16_t* targetEnd)
{
    while (source < sourceEnd)
    {
        const int extra = TrailingBytes(*source);
        // Must precede the legality check, which reads all extra + 1 bytes.
        if (extra >= sourceEnd - source)
            return kUnicodeSourceExhausted;
        if (!IsLegalUTF8(source, extra + 1))
            return kUnicodeSourceIllegal;
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i)
        {
            if (i != 0)
                ch <<= 6;
            ch += source[i];
        }
        ch -= kOffsetsFromUTF8[extra];
        if (target >= targetEnd)
            return kUnicodeTargetExhausted;
        if (ch <= kMaxBMP)
        {
            const bool surrogate = ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd;
            *target++ = uint16_t(surrogate ? kReplacementCharacter : ch);
        }
        else if (ch > kMaxUTF16)
        {
            *target++ = uint16_t(kReplacementCharacter);
        }
        else
        {
            // Both halves must fit before either is written, so a pair is never split.
            if (targetEnd - target < 2)
                return kUnicodeTargetExhausted;
            // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D, the lower ten 0x200 give DE00.
            ch -= 0x10000;
            *target++ = uint16_t((ch >> 10) + kHighSurrogateStart);
            *target++ = uint16_t((ch & 0x3FF) + kLowSurrogateStart);
        }
        source += extra + 1;
    }
    return kUnicodeConversionOK;
}

UnicodeConversionResult ConvertUTF16toUTF8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target, uint8_t* targetEnd)
{
    while (source < sourceEnd)
    {
        const uint16_t* start = source;
        uint32_t ch = *source++;
        if (ch >= kHighSurrogateStart && ch <= kHighSurrogateEnd)
        {
            if (source >= sourceEnd)
            {
                // Steps back to the high surrogate, so the caller can continue from it once more
                // input is there.
                source = start;
                return kUnicodeSourceExhausted;
            }
            const uint32_t low = *source;
            if (low >= kLowSurrogateStart && low <= kLowSurrogateEnd)
            {
                ch = ((ch - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
                ++source;
            }
        }
        int bytes = 3;
        if (ch < 0x80)
            bytes = 1;
        else if (ch < 0x800)
            bytes = 2;
        else if (ch < 0x10000)
            bytes = 3;
        else if (ch <= kMaxUTF16)
            bytes = 4;
        else
            ch = kReplacementCharacter;
        if (targetEnd - target < bytes)
        {
            source = start;
            return kUnicodeTargetExhausted;
        }
        for (int i = bytes - 1; i >= 1; --i)
        {
            // Filled from the last byte backwards, six bits at a time, each marked as a
            // continuation byte. U+20AC gives AC, then 82, and the remaining 2 joins the mark E0
            // as E2.
            target[i] = uint8_t((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        target[0] = uint8_t(ch | kFirstByteMark[bytes]);
        target += bytes;
    }
    return kUnicodeConversionOK;
}

// The buffer must hold `length` units, which is enough because no sequence yields more units than
// it has bytes. Illegal input gives false and length 0, though units may already have been
// written. A sequence cut off at the end is left out, and the result is still true.
bool ConvertUTF8toUTF16(const char* text, int length, uint16_t* out, int& outLength)
{
    outLength = 0;
    if (length <= 0)
        return true;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    uint16_t* target = out;
    if (ConvertUTF8toUTF16(source, source + length, target, out + length) == kUnicodeSourceIllegal)
        return false;
    outLength = int(target - out);
    return true;
}

// The buffer must hold 4 * length bytes; one unit takes at most three, a surrogate pair four. A
// high surrogate as the very last unit is left out of the output.
bool ConvertUTF16toUTF8(const uint16_t* text, int length, char* out, int& outLength)
{
    outLength = 0;
    if (length <= 0)
        return true;
    const uint16_t* source = text;
    uint8_t* begin = reinterpret_cast<uint8_t*>(out);
    uint8_t* target = begin;
    if (ConvertUTF16toUTF8(source, text + length, target, begin + 4 * size_t(length)) == kUnicodeSourceIllegal)
        return false;
    outLength = int(target - begin);
    return true;
}
