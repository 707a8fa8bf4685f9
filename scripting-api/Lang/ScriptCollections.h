#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

// The runtime's growable lists of objects and the walk over anything
// enumerable (strings, runtime arrays, lists and what derives from them, the
// language's Array), shared by the script library's classes.
namespace VelkoScript::Lang
{
// A new, empty List`1 of System.Object.
Trellis::ScriptList* NewObjectList();
// Appends, growing the backing array; a full list raises the overflow error.
void ListAppend(Trellis::ScriptList* list, Trellis::ScriptObject* value);
// An index outside the list raises the out-of-range error.
Trellis::ScriptObject*& ListAt(const Trellis::ScriptList* list, int32_t index);

bool IsEnumerable(const Trellis::ScriptObject* value);
// Calls `add` for each element in order, values boxed; a string gives its
// characters. Anything not enumerable raises the invalid-cast error.
typedef void (*ElementVisitor)(Trellis::ScriptObject* element, void* context);
void ForEachElement(Trellis::ScriptObject* collection, ElementVisitor add, void* context);

template <class Add> void Enumerate(Trellis::ScriptObject* collection, Add add)
{
    ForEachElement(
        collection, [](Trellis::ScriptObject* element, void* context) { (*static_cast<Add*>(context))(element); }, &add);
}
} // namespace VelkoScript::Lang
