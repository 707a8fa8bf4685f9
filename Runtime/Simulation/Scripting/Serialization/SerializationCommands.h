#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

// The compiled form of a script class for one transfer kind, shared by the
// builders and the execute functions of every kind.

// What a command list runs on: a script object (with its header) or the raw
// data of a struct stored inline; pointer null when there is no instance.
struct SerializationTarget
{
    bool isObject;
    void* pointer;
    ScriptingClassPtr klass;
};

struct SerializationCommand;

struct SerializationCommandCursor
{
    const SerializationCommand* begin;
    const SerializationCommand* current;
    const SerializationCommand* end;
    uint32_t remaining;
    uint32_t count;
};

// The managed array of an array or list field; length -1: no instance.
struct ScriptArrayHolder
{
    ScriptingArrayPtr array;
    int32_t length;
};

struct SerializationExecutionFrame
{
    SerializationTarget target;
    SerializationCommandCursor* cursor;
    void* transfer;
    ScriptArrayHolder* holder;
};

typedef void (*SerializationExecuteFunction)(const SerializationCommand& command, SerializationExecutionFrame& frame);

struct SerializationFieldCommandData
{
    ScriptingFieldPtr field;
    const char* name;
    // Name of the class of the field's type.
    const char* typeName;
    ScriptingClassPtr fieldClass;
    int32_t typeCode;
    int32_t offset;
    uint32_t metaFlags;
    // The class and type code the chosen command works with (the element's
    // for array fields).
    ScriptingClassPtr commandClass;
    int32_t commandTypeCode;
};

struct SerializationCommand
{
    SerializationExecuteFunction execute;
    SerializationFieldCommandData data;
    // Array fields: transfers the elements; `execute` is the array wrapper.
    SerializationExecuteFunction elementExecute;
    const char* elementClassName;
    // Nested objects and arrays of them: the commands that follow and belong to it.
    uint32_t subCommandCount;
    // Value kinds: index into the value-type table.
    int32_t valueKind;
    // Serialization callbacks.
    ScriptingMethodPtr method;
    uint8_t isBefore;
    uint8_t isAfter;
};

typedef std::vector<SerializationCommand, stl_allocator<SerializationCommand, kMemDynamicArray>> SerializationCommandArray;

struct SerializationCommandList
{
    SerializationCommandArray commands;
    // The depth-limit error was reported for this build.
    bool depthReported = false;
};

// A new slot at the end of the list; the capacity doubles when it is full
// (1 at first).
SerializationCommand* AppendSerializationCommand(SerializationCommandList& list);
// Grows the capacity to at least `capacity` commands.
void ReserveSerializationCommands(SerializationCommandList& list, size_t capacity);

// Cached lists of one script: keys 1, 3, 6, 7 (references only) and 5.
struct SerializationCommandCache
{
    enum
    {
        kEntryCount = 7
    };
    struct Entry
    {
        SerializationCommandKey key;
        SerializationCommandArray commands;
    };
    int32_t count = 0;
    Entry entries[kEntryCount];
};

// Classes the field rules test against; looked up once.
struct ScriptFieldClasses
{
    ScriptingClassPtr behaviour;
    ScriptingClassPtr scriptableObject;
    ScriptingClassPtr systemObject;
    ScriptingClassPtr engineObject;
    ScriptingClassPtr multicastDelegate;
    ScriptingClassPtr serializeField;
    ScriptingClassPtr serializePrivateVariables;
    ScriptingClassPtr callbackReceiver;
    ScriptingMethodPtr onBeforeSerialize;
    ScriptingMethodPtr onAfterDeserialize;
};
const ScriptFieldClasses& GetScriptFieldClasses();

struct SerializationBuildContext
{
    ScriptingClassPtr klass;
    ScriptingClassPtr topClass;
    const ScriptFieldClasses* classes;
    int32_t depth;
    SerializationCommandKey key;
};

struct SerializationFieldInfo
{
    ScriptingFieldPtr field;
    ScriptingClassPtr fieldClass;
    ScriptingTypePtr type;
    int32_t typeCode;
    uint32_t attributes;
    const char* name;
    SerializationCommandKey key;
    uint32_t metaFlags;
    int32_t depth;
    const ScriptFieldClasses* classes;
};

// Nesting depth at which class and array fields are no longer followed.
constexpr int32_t kMaxSerializationDepth = 8;

bool ShouldTransferField(SerializationCommandList& list, ScriptingClassPtr walkedClass, int32_t depth, SerializationFieldInfo& info,
                         const ScriptFieldClasses& classes);
bool IsArrayOrGenericList(ScriptingClassPtr klass);
bool IsSerializableScriptClass(ScriptingClassPtr klass);
void InitFieldCommandData(SerializationFieldCommandData& data, ScriptingFieldPtr field);
SerializationCommandCache* NewSerializationCommandCache();
void FreeSerializationCommandCache(SerializationCommandCache* cache);
const SerializationCommandArray* FindSerializationCommandList(const SerializationCommandCache* cache, SerializationCommandKey key);
