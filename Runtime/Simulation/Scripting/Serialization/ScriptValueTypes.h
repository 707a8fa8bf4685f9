#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The engine value types that script fields store in the engine's own form
// (vectors, quaternion, rectangle, matrix, bounds, colours, layer mask):
// a node of the engine's type name whose children are 4-byte values.
struct ScriptValueTypeForm
{
    const char* className;
    const char* typeName;
    // Added to the field's node.
    uint32_t metaFlags;
    // 0 when the node has no version.
    int16_t version;
    // Bytes of the script value in memory and in the stream.
    uint32_t size;
    int childCount;
    const char* const* childNames;
    // "float" or "unsigned int".
    const char* childType;
    uint32_t childMetaFlags;
    // Memory position (in 4-byte units) of each stored child; null: in order.
    const uint8_t* memoryOrder;
    // Two "Vector3f" children "m_Center" and "m_Extent".
    bool isBounds;
    // Four bytes kept in stream order, never byte-swapped.
    bool isRawBytes;
};

// Room for the largest value (a matrix).
struct ScriptValueStorage
{
    uint32_t words[16];
};

// The form of a script class, or -1 when it is none of them.
int FindScriptValueTypeForm(ScriptingClassPtr klass);
const ScriptValueTypeForm& GetScriptValueTypeForm(int kind);
