#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"

// What the script runtime's class library does for any value: its default
// text form, equality and hash, and composite formatting.
namespace VelkoEngine
{
// Null gives ""; strings themselves; boxed numbers, booleans ("True",
// "False"), characters and enum values (the constant's name) their usual
// text; another object the result of its class's ToString() when it has
// one, else its class's full name.
std::string ObjectToText(Trellis::ScriptObject* value);
// The same under a numeric format ("F2", "G", "D3", "X"); objects whose class
// has ToString(String) get the format handed to it.
std::string ObjectToText(Trellis::ScriptObject* value, const std::string& format);

// The runtime's equality: the same object; strings of equal text; boxed
// values of one class with equal bytes.
bool ObjectEquals(Trellis::ScriptObject* a, Trellis::ScriptObject* b);
int32_t ObjectHashCode(Trellis::ScriptObject* value);

// Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}"
// for braces. A null format raises the null-argument error naming "format";
// a malformed one or an index past the arguments the format error.
std::string FormatComposite(const std::string& format, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args);

// Joins each element's text with the separator between them.
std::string JoinObjects(Trellis::ScriptObject* const* items, size_t count, const std::string& separator);
} // namespace VelkoEngine
