#include "Runtime/Simulation/Scripting/ScriptApi.h"

namespace ScriptApiDetail
{
void AddMethods(Trellis::ClassBuilderBase& builder, const ScriptApiRowList& rows)
{
    for (const ScriptApiRow* row = rows.first; row != nullptr; row = row->next)
    {
        if (row->kinds & kScriptApiMethod)
            row->entry.addMethod(builder, row->entry.method);
    }
}

std::vector<InternalCallEntry> CollectInternalCalls(const ScriptApiRowList& rows)
{
    std::vector<InternalCallEntry> entries;
    for (const ScriptApiRow* row = rows.first; row != nullptr; row = row->next)
    {
        if (row->kinds & kScriptApiInternalCall)
            entries.push_back(row->entry);
    }
    return entries;
}
} // namespace ScriptApiDetail
