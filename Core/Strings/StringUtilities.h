#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Strings/TempString.h"

// Small text helpers on C strings and plain std::string (global operators,
// label "NewDelete").

// True when `s` starts with `prefix`; the empty prefix always matches.
bool StrBeginsWith(const char* s, const char* prefix);

// Byte-wise comparison on unsigned bytes: the difference at the first
// mismatch (or at the end of `a`), 0 when equal.
int StrCmp(const char* a, const char* b);
// As StrCmp with 'A'-'Z' folded to 'a'-'z'; no other character folds.
int StrICmp(const char* a, const char* b);

// A copy with 'A'-'Z' lower-cased; every other byte (UTF-8 sequences among
// them) unchanged.
std::string ToLower(const std::string& text);

long StringToInt(const char* text);
// Optional sign, digits, optional '.' and fraction digits; no exponent.
// `outCharactersConsumed` (may be null) counts the sign, the digits and the '.'.
float StringToFloat(const char* text, int* outCharactersConsumed = nullptr);

std::string IntToString(int value);

// printf-style formatting through a 10,240-byte buffer: longer results are
// cut at 10,239 characters.
enum
{
    kFormatStringBufferSize = 10240
};
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string VFormatString(const char* format, va_list args);
int VsnPrintf(char* buffer, size_t size, const char* format, va_list args);

// Reads 2 * `byteCount` hex digits (high nibble first) into `outBytes`.
// Digits are not validated: any other character reads as 0. Reading stops at
// the text's terminator; the bytes it leaves unread are zero.
void HexStringToBytes(const char* text, size_t byteCount, void* outBytes);
// Writes 2 * `byteCount` lower-case digits, no terminator.
void BytesToHexChars(const void* bytes, size_t byteCount, char* outChars);
std::string BytesToHex(const void* bytes, size_t byteCount);

std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringAndCString(const std::string& a, const char* b);

// `s` without the leading and trailing characters that occur in `set`.
std::string TrimChars(const std::string& s, const std::string& set);

// a, then the separator only when both a and b are non-empty, then b.
TempString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b);

// Splits on `separator` into at most `maxCount` pieces, skipping empty ones;
// the last piece is the rest of `s`, separators included. `maxCount` <= 0
// means no limit.
void SplitStringLimited(const std::string& s, char separator, std::vector<std::string>& outPieces, int maxCount);

// "major.minor.fix<stage><build>" packed as BCD fields, comparable with
// integer operators: 3.4.2b7 -> 0x03426007.
uint32_t ParseVersionNumber(const char* version);
