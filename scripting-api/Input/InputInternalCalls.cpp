#include "scripting-api/Input/InputInternalCalls.h"

#include <iterator>

#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"

// Built at first use: the generated tables are complete only once every
// static row is.
const InternalCallTable* GetInputInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        VelkoEngine::GetInputInternalCalls(),
        VelkoEngine::GetTouchScreenKeyboardInternalCalls(),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterInputInternalCalls()
{
    RegisterInternalCallTables(&GetInputInternalCallTables);
}
