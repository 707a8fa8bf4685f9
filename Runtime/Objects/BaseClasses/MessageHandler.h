#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Containers/dynamic_array.h"

class ClassRegistry;
class Component;
class Object;

// The payload of a message, built by the sender on its stack.
struct MessageData
{
    // Parameter type code of the payload (MessageParameterType or a class ID).
    int32_t type = kMessageParameterNone;
    // The integer, the boolean as an integer, the float's bits or the pointer.
    int64_t data = 0;
    // A ready script object (type kMessageParameterScriptObject).
    ScriptingObject* scriptObject = nullptr;

    void SetInt(int32_t value)
    {
        type = kMessageParameterInt;
        data = value;
    }
    void SetBool(bool value)
    {
        type = kMessageParameterBool;
        data = value ? 1 : 0;
    }
    void SetFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        type = kMessageParameterFloat;
        data = bits;
    }
    // An engine object (type = its class ID as the message declares it) or
    // another record the message's type code describes.
    void SetPointer(const void* pointer, int32_t typeCode)
    {
        type = typeCode;
        data = int64_t(reinterpret_cast<intptr_t>(pointer));
    }
    void SetScriptObject(ScriptingObject* object)
    {
        type = kMessageParameterScriptObject;
        data = 0;
        scriptObject = object;
    }

    int32_t GetInt() const { return int32_t(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        const uint32_t bits = uint32_t(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template <class T> T* GetPointer() const { return reinterpret_cast<T*>(intptr_t(data)); }
};

// A handler: receiver, message ID, payload.
typedef void (*MessageHandlerFunction)(Component* receiver, int messageID, MessageData& data);
// Whether the general handler would act on the message for this receiver.
typedef bool (*MessageCanHandleFunction)(Component* receiver, int messageID, MessageData& data);

// The handlers of one class, indexed by message ID.
class ClassMessageHandlers
{
public:
    typedef std::vector<MessageHandlerFunction, stl_allocator<MessageHandlerFunction, kMemBaseObject>> HandlerArray;
    typedef std::vector<int32_t, stl_allocator<int32_t, kMemBaseObject>> ParameterTypeArray;

    // Grows both arrays to cover the message ID, then stores.
    void SetHandler(int messageID, MessageHandlerFunction handler, int32_t parameterType);
    void SetGeneralHandler(MessageHandlerFunction handler, MessageCanHandleFunction canHandle);
    // Fills this table's empty slots, and its general handler when it has
    // none, from a base class's table.
    void InheritFrom(const ClassMessageHandlers& base);

    // A specific handler, else (with a general handler) whether the message
    // goes to scripts.
    bool HasHandler(const MessageIdentifier& message) const;
    // As HasHandler, but asks the general handler's check for this receiver.
    bool WillHandle(Component* receiver, const MessageIdentifier& message) const;
    // The specific handler of the message, else the general handler.
    void Invoke(Component* receiver, int messageID, MessageData& data) const;

    HandlerArray handlers;
    // 0: the handler accepts any parameter type.
    ParameterTypeArray handlerParameterTypes;
    MessageHandlerFunction generalHandler = nullptr;
    MessageCanHandleFunction canHandle = nullptr;
};

typedef std::vector<ClassMessageHandlers, stl_allocator<ClassMessageHandlers, kMemBaseObject>> ClassMessageHandlersArray;

// The message table: numbered messages, the per-class handler tables and the
// bit table of class ID x message ID that makes dispatch one bit test.
// Built at start-up on the main thread; read-only afterwards.
class MessageHandler
{
public:
    explicit MessageHandler(MemLabelIdentifier label);
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Collects the records (not-numbered ones skipped, the first definition of
    // a name kept, conflicts reported), numbers the names in byte order and
    // writes each record's message ID back into it.
    void NumberMessages(MessageIdentifier* const* records, size_t count);
    // Flattens base-class handlers into every registered class's table, keeps
    // the tables and resolves the bit table. A handler whose parameter type
    // contradicts its message is reported and does not count.
    void ResolveHandlers(ClassMessageHandlersArray& classTables, const ClassRegistry& registry);

    bool HasMessageCallback(int32_t classID, int messageID) const
    {
        if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageID) >= uint32_t(m_MessageCount))
            return false;
        const uint32_t bit = uint32_t(classID) + uint32_t(m_ClassCount) * uint32_t(messageID);
        return (m_HandledBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Calls the class's handler; the caller has tested the bit.
    void HandleMessage(int32_t classID, Component* receiver, int messageID, MessageData& data) const
    {
        m_Classes[size_t(classID)].Invoke(receiver, messageID, data);
    }
    // The bit, then the class's answer for this receiver.
    bool WillHandle(int32_t classID, Component* receiver, int messageID) const;

    const char* GetMessageName(int messageID) const { return m_Messages[size_t(messageID)].name; }
    int32_t GetParameterType(int messageID) const { return m_Messages[size_t(messageID)].parameterType; }
    MessageIdentifier GetMessage(int messageID) const { return m_Messages[size_t(messageID)]; }
    // The ID of a numbered name, or -1.
    int MessageNameToID(const char* name) const;

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }

private:
    typedef std::vector<MessageIdentifier, stl_allocator<MessageIdentifier, kMemBaseObject>> MessageArray;
    typedef std::map<std::string, int, std::less<std::string>, stl_allocator<std::pair<const std::string, int>, kMemBaseObject>> NameMap;

    MemLabelIdentifier m_Label;
    dynamic_array<uint32_t> m_HandledBits;
    ClassMessageHandlersArray m_Classes;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    MessageArray m_Messages;
    NameMap m_NameToID;
};

// --- Start-up (main thread) ---

// Allocates the global message handler and numbers the registered messages.
void CreateMessageHandler();
// Resolves the handlers registered so far into the global handler's tables
// and discards the registrations.
void InitializeMessageHandlers();
// Frees the global handler (the engine clean-up).
void CleanupMessageHandler();
MessageHandler& GetMessageHandler();
// Null before CreateMessageHandler and after the clean-up.
MessageHandler* GetMessageHandlerPtr();

// Called from a class's start-up callback, after numbering.
void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t parameterType);
// Only the script behaviour class registers one.
void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, MessageCanHandleFunction canHandle);

// --- Sending (main thread, after InitializeMessageHandlers) ---

// Delivers to this one component if its class handles the message.
void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data);
