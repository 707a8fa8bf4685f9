#include "Runtime/Simulation/Scripting/ScriptApi.h"

namespace ScriptApiDetail
{
void AddMethods(Trellis::ClassBuilderBase& builder, const std::vector<ScriptApiRow>& rows)
{
    for (const ScriptApiRow& row : rows)
    {
        if (row.kinds & kScriptApiMethod)
            row.entry.addMethod(builder, row.entry.method);
    }
}

std::vector<InternalCallEntry> CollectInternalCalls(const std::vector<ScriptApiRow>& rows)
{
    std::vector<InternalCallEntry> entries;
    for (const ScriptApiRow& row : rows)
    {
        if (row.kinds & kScriptApiInternalCall)
            entries.push_back(row.entry);
    }
    return entries;
}
} // namespace ScriptApiDetail
