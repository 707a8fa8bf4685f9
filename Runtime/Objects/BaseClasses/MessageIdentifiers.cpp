#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/StaticInitialize.h"

// Constant-initialised: every record exists, with ID -1, before any static
// constructor runs.
#define VELKO_DEFINE_BUILTIN_MESSAGE(variable, name, type, options, scriptType)                                                            \
    constinit MessageIdentifier variable(name, type, options, scriptType);
VELKO_BUILTIN_MESSAGE_LIST(VELKO_DEFINE_BUILTIN_MESSAGE)
#undef VELKO_DEFINE_BUILTIN_MESSAGE

namespace
{
MessageRegistrationList* s_RegistrationList = nullptr;

MessageIdentifier* const kBuiltinMessages[] = {
#define VELKO_BUILTIN_MESSAGE_ADDRESS(variable, name, type, options, scriptType) &variable,
    VELKO_BUILTIN_MESSAGE_LIST(VELKO_BUILTIN_MESSAGE_ADDRESS)
#undef VELKO_BUILTIN_MESSAGE_ADDRESS
};
static_assert(sizeof(kBuiltinMessages) / sizeof(kBuiltinMessages[0]) == kBuiltinMessageCount, "the built-in set has 66 messages");

void RegisterBuiltinMessages(void*)
{
    if (s_RegistrationList == nullptr)
        s_RegistrationList = VELKO_NEW(MessageRegistrationList, kMemPermanent)();
    for (MessageIdentifier* message : kBuiltinMessages)
        s_RegistrationList->push_back(message);
}

void FreeMessageRegistrationList(void*)
{
    VELKO_DELETE(s_RegistrationList, kMemPermanent);
}

int s_BuiltinMessagesRegistered = RegisterStaticInitCallback(0, &RegisterBuiltinMessages, &FreeMessageRegistrationList, 0, nullptr);
} // namespace

MessageRegistrationList* GetMessageRegistrationList()
{
    return s_RegistrationList;
}
