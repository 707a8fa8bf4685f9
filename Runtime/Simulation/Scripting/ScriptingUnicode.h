#pragma once

#include <cstddef>
#include <cstdint>

// The scripting layer's UTF-8 / UTF-16 converters, in the lenient manner of
// the Unicode Consortium's reference converter: invalid UTF-8 stops the
// conversion, UTF-16 surrogates without their partner are written on their
// own, and decoded values outside UTF-16 become U+FFFD.

enum UnicodeConversionResult
{
    kUnicodeConversionOK = 0,
    // The source ends inside a sequence; what came before it is converted.
    kUnicodeSourceExhausted = 1,
    // No room for the next character in the target.
    kUnicodeTargetExhausted = 2,
    // A malformed sequence; the source stops before it.
    kUnicodeSourceIllegal = 3,
};

// Converts [source, sourceEnd) into [target, targetEnd); both cursors are
// left after what was converted.
UnicodeConversionResult ConvertUTF8toUTF16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target, uint16_t* targetEnd);
UnicodeConversionResult ConvertUTF16toUTF8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target, uint8_t* targetEnd);

// The wrappers: `length` source units into a buffer the caller sized (UTF-16
// output: one unit per source byte; UTF-8 output: four bytes per source
// unit). False with `outLength` 0 for malformed input, otherwise true with
// the number of units or bytes written, also when the source ended inside a
// sequence.
bool ConvertUTF8toUTF16(const char* text, int length, uint16_t* out, int& outLength);
bool ConvertUTF16toUTF8(const uint16_t* text, int length, char* out, int& outLength);
