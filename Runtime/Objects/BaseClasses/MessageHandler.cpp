#include "Runtime/Objects/BaseClasses/MessageHandler.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/StringUtilities.h"

// --- ClassMessageHandlers ---

void ClassMessageHandlers::SetHandler(int messageID, MessageHandlerFunction handler, int32_t parameterType)
{
    if (messageID < 0)
        return;
    const size_t needed = size_t(messageID) + 1;
    if (handlers.size() < needed)
    {
        handlers.resize(needed, nullptr);
        handlerParameterTypes.resize(needed, 0);
    }
    handlers[size_t(messageID)] = handler;
    handlerParameterTypes[size_t(messageID)] = parameterType;
}

void ClassMessageHandlers::SetGeneralHandler(MessageHandlerFunction handler, MessageCanHandleFunction check)
{
    generalHandler = handler;
    canHandle = check;
}

void ClassMessageHandlers::InheritFrom(const ClassMessageHandlers& base)
{
    if (handlers.size() < base.handlers.size())
    {
        handlers.resize(base.handlers.size(), nullptr);
        handlerParameterTypes.resize(base.handlers.size(), 0);
    }
    for (size_t i = 0; i < base.handlers.size(); ++i)
    {
        if (handlers[i] == nullptr)
        {
            handlers[i] = base.handlers[i];
            handlerParameterTypes[i] = base.handlerParameterTypes[i];
        }
    }
    if (generalHandler == nullptr)
    {
        generalHandler = base.generalHandler;
        canHandle = base.canHandle;
    }
}

bool ClassMessageHandlers::HasHandler(const MessageIdentifier& message) const
{
    const int id = message.messageID;
    if (id >= 0 && size_t(id) < handlers.size() && handlers[size_t(id)] != nullptr)
        return true;
    if (generalHandler != nullptr)
        return message.HasOption(MessageIdentifier::kSendToScripts);
    return false;
}

bool ClassMessageHandlers::WillHandle(Component* receiver, const MessageIdentifier& message) const
{
    const int id = message.messageID;
    if (id >= 0 && size_t(id) < handlers.size() && handlers[size_t(id)] != nullptr)
        return true;
    if (generalHandler != nullptr && message.HasOption(MessageIdentifier::kSendToScripts))
    {
        MessageData empty;
        return canHandle != nullptr && canHandle(receiver, id, empty);
    }
    return false;
}

void ClassMessageHandlers::Invoke(Component* receiver, int messageID, MessageData& data) const
{
    if (messageID >= 0 && size_t(messageID) < handlers.size() && handlers[size_t(messageID)] != nullptr)
        handlers[size_t(messageID)](receiver, messageID, data);
    else if (generalHandler != nullptr)
        generalHandler(receiver, messageID, data);
}

// --- MessageHandler ---

MessageHandler::MessageHandler(MemLabelIdentifier label) : m_Label(label), m_HandledBits(label) {}

MessageHandler::~MessageHandler() = default;

void MessageHandler::NumberMessages(MessageIdentifier* const* records, size_t count)
{
    // Names compare as unsigned bytes, a prefix first: the order of
    // std::string's comparison.
    typedef std::map<std::string, MessageIdentifier, std::less<std::string>,
                     stl_allocator<std::pair<const std::string, MessageIdentifier>, kMemTempAlloc>>
        CollectedMessages;
    CollectedMessages collected;
    for (size_t i = 0; i < count; ++i)
    {
        const MessageIdentifier& record = *records[i];
        if (record.HasOption(MessageIdentifier::kNotNumbered))
            continue;
        CollectedMessages::iterator found = collected.find(record.name);
        if (found == collected.end())
        {
            collected.emplace(record.name, record);
            continue;
        }
        const MessageIdentifier& stored = found->second;
        const std::string conflicting = std::string("There are conflicting definitions of the message: ") + record.name +
                                        ". The parameter of one message has to be the same across all definitions of that message.";
        if (stored.parameterType != record.parameterType)
            ErrorString(conflicting.c_str());
        const bool storedHasScriptType = stored.scriptParameterType != nullptr;
        const bool recordHasScriptType = record.scriptParameterType != nullptr;
        if (storedHasScriptType != recordHasScriptType ||
            (storedHasScriptType && std::strcmp(stored.scriptParameterType, record.scriptParameterType) != 0))
            ErrorString(conflicting.c_str());
        if (stored.options != record.options)
        {
            const std::string message = std::string("There are conflicting options of the message: ") + record.name;
            ErrorString(message.c_str());
        }
    }

    m_Messages.clear();
    m_NameToID.clear();
    for (CollectedMessages::value_type& entry : collected)
    {
        const int id = int(m_Messages.size());
        m_Messages.push_back(entry.second);
        m_Messages.back().messageID = id;
        m_NameToID.emplace(entry.first, id);
    }
    m_MessageCount = int(m_Messages.size());

    // Every definition of a name gets the name's ID; not-numbered ones stay -1.
    for (size_t i = 0; i < count; ++i)
    {
        MessageIdentifier& record = *records[i];
        if (record.HasOption(MessageIdentifier::kNotNumbered))
            continue;
        record.messageID = MessageNameToID(record.name);
    }
}

int MessageHandler::MessageNameToID(const char* name) const
{
    if (name == nullptr)
        return -1;
    NameMap::const_iterator found = m_NameToID.find(name);
    return found == m_NameToID.end() ? -1 : found->second;
}

void MessageHandler::ResolveHandlers(ClassMessageHandlersArray& classTables, const ClassRegistry& registry)
{
    int32_t largestClassID = -1;
    for (int32_t classID = 0; classID < kClassIDBound; ++classID)
    {
        if (registry.IsClassRegistered(classID))
            largestClassID = classID;
    }
    classTables.resize(size_t(std::max(largestClassID + 1, 1)));

    // Nearest base first, and only empty slots are filled: a class's own
    // handler beats its base's, a nearer base beats a farther one.
    for (int32_t classID = 0; classID < int32_t(classTables.size()); ++classID)
    {
        if (!registry.IsClassRegistered(classID))
            continue;
        for (int32_t base = registry.GetSuperClassID(classID); base != 0; base = registry.GetSuperClassID(base))
        {
            if (size_t(base) < classTables.size())
                classTables[size_t(classID)].InheritFrom(classTables[size_t(base)]);
        }
    }

    m_Classes = classTables;
    m_ClassCount = int(m_Classes.size());

    const size_t bitCount = size_t(m_ClassCount) * size_t(m_MessageCount);
    if (bitCount == 0)
    {
        m_HandledBits.clear_dealloc();
        return;
    }
    m_HandledBits.resize(0);
    m_HandledBits.resize((bitCount + 31) / 32, 0u);

    for (int32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& table = m_Classes[size_t(classID)];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_Messages[size_t(messageID)];
            bool handled = table.HasHandler(message);
            if (handled && size_t(messageID) < table.handlerParameterTypes.size())
            {
                const int32_t handlerType = table.handlerParameterTypes[size_t(messageID)];
                if (handlerType != 0 && handlerType != message.parameterType)
                {
                    char text[4096];
                    snprintf(text, sizeof(text),
                             "The message: %s in the class with classID: %d uses a parameter type that is different from the message's "
                             "parameter type: %d != %d.",
                             message.name, classID, handlerType, message.parameterType);
                    ErrorString(text);
                    handled = false;
                }
            }
            if (handled)
            {
                const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
                m_HandledBits[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

bool MessageHandler::WillHandle(int32_t classID, Component* receiver, int messageID) const
{
    if (!HasMessageCallback(classID, messageID))
        return false;
    return m_Classes[size_t(classID)].WillHandle(receiver, m_Messages[size_t(messageID)]);
}

// --- The global handler and the registrations ---

namespace
{
MessageHandler* s_MessageHandler = nullptr;
// Registrations waiting for InitializeMessageHandlers, indexed by class ID.
ClassMessageHandlersArray* s_PendingClassTables = nullptr;
// The largest class ID derived from Component, computed on the first
// registration.
int32_t s_LargestComponentClassID = -1;

ClassMessageHandlers& PendingTableFor(int32_t classID)
{
    if (s_PendingClassTables == nullptr)
        s_PendingClassTables = VELKO_NEW(ClassMessageHandlersArray, kMemBaseObject)();
    if (s_LargestComponentClassID < 0)
    {
        std::vector<int32_t> componentClasses;
        Object::FindAllDerivedClasses(ClassID::Component, componentClasses, false);
        s_LargestComponentClassID = componentClasses.empty() ? 0 : componentClasses.back();
    }
    const size_t needed = size_t(std::max(classID, s_LargestComponentClassID)) + 1;
    if (s_PendingClassTables->size() < needed)
        s_PendingClassTables->resize(needed);
    return (*s_PendingClassTables)[size_t(classID)];
}

void CleanupMessageHandlerAtExit(void*)
{
    CleanupMessageHandler();
}

// The engine clean-up frees the handler first; this catches a process that
// ends without it.
int s_MessageHandlerCleanupRegistered = RegisterStaticInitCallback(0, nullptr, &CleanupMessageHandlerAtExit, 0, nullptr);
} // namespace

void CreateMessageHandler()
{
    if (s_MessageHandler == nullptr)
        s_MessageHandler = VELKO_NEW(MessageHandler, kMemBaseObject)(kMemBaseObject);
    std::vector<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemTempAlloc>> records;
    if (MessageRegistrationList* list = GetMessageRegistrationList())
        records.assign(list->begin(), list->end());
    s_MessageHandler->NumberMessages(records.data(), records.size());
}

void InitializeMessageHandlers()
{
    if (s_MessageHandler == nullptr)
        CreateMessageHandler();
    ClassMessageHandlersArray empty;
    ClassMessageHandlersArray& tables = s_PendingClassTables ? *s_PendingClassTables : empty;
    s_MessageHandler->ResolveHandlers(tables, GetClassRegistry());
    VELKO_DELETE(s_PendingClassTables, kMemBaseObject);
}

void CleanupMessageHandler()
{
    VELKO_DELETE(s_PendingClassTables, kMemBaseObject);
    VELKO_DELETE(s_MessageHandler, kMemBaseObject);
    s_LargestComponentClassID = -1;
}

MessageHandler& GetMessageHandler()
{
    return *s_MessageHandler;
}

MessageHandler* GetMessageHandlerPtr()
{
    return s_MessageHandler;
}

void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t parameterType)
{
    if (classID < 0 || message.messageID < 0)
        return;
    PendingTableFor(classID).SetHandler(message.messageID, handler, parameterType);
}

void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, MessageCanHandleFunction canHandle)
{
    if (classID < 0)
        return;
    PendingTableFor(classID).SetGeneralHandler(handler, canHandle);
}

void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler* handler = s_MessageHandler;
    if (handler == nullptr || message.messageID < 0)
        return;
    const int32_t classID = component.GetCachedClassID();
    if (handler->HasMessageCallback(classID, message.messageID))
        handler->HandleMessage(classID, &component, message.messageID, data);
}
