/*
 * Expands the message method list into a table of name strings and counts its entries at compile
 * time.
 */
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

#define VELKO_SCRIPT_MESSAGE_METHOD_NAME(name) #name,
const char* const kScriptMessageMethodNames[] = {VELKO_SCRIPT_MESSAGE_METHODS(VELKO_SCRIPT_MESSAGE_METHOD_NAME)};
#undef VELKO_SCRIPT_MESSAGE_METHOD_NAME
const int kScriptMessageMethodCount = int(sizeof(kScriptMessageMethodNames) / sizeof(kScriptMessageMethodNames[0]));
