#pragma once

#include <cstddef>
#include <cstdint>

class SafeBinaryRead;

// Reads the open stored field (SafeBinaryRead::ReadStoredValue) and stores it
// into `member` as the requested type. The return value is not used.
typedef bool (*ConversionFunction)(void* member, SafeBinaryRead& transfer);

// The conversion registry, process-wide, keyed by (stored type name,
// requested type name) compared as C strings. Filled during start-up, read
// afterwards from the loading and main threads.
void RegisterTypeConversion(const char* storedType, const char* requestedType, ConversionFunction converter);
ConversionFunction FindTypeConversion(const char* storedType, const char* requestedType);
void ClearTypeConversions();
size_t GetTypeConversionCount();

// Registers the 74 standard numeric converters: "float" -> "double",
// "double" -> "float", "int" -> "float", and every pair of a stored integer or
// "bool" type (no "SInt64") and a requested integer or "bool" type, except
// "bool" -> "bool". The persistent manager calls it when it is created.
void RegisterStandardTypeConversions();
// The persistent manager's table: the 74 standard converters and "bool" ->
// "bool", which copies the stored byte unchanged (75 pairs). Equal names are
// never converted by the safe reader; the pair is there for the table's sake.
void RegisterValueConverters();

// The renamed-field table, process-wide: the field `newName` of `typeName`
// was once stored as `oldName`. The strings are kept, not copied: pass literals.
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
// True when `storedName` is a registered old name of (typeName, newName).
bool IsAllowedNameConversion(const char* typeName, const char* newName, const char* storedName);
