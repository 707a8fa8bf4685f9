#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
namespace
{
// Lives for the whole process; never destroyed so late lookups stay valid.
struct InternalCallTable
{
    std::mutex mutex;
    std::unordered_map<std::string, const void*> functions;
};

InternalCallTable& GetTable()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}
} // namespace

void AddInternalCall(const char* name, const void* function)
{
    if (name == nullptr)
        return;
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.functions[name] = function;
}

const void* LookupInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.functions.find(name);
    if (found != table.functions.end())
        return found->second;
    if (const char* parenthesis = std::strchr(name, '('))
    {
        found = table.functions.find(std::string(name, parenthesis));
        if (found != table.functions.end())
            return found->second;
    }
    return nullptr;
}

std::vector<std::string> GetInternalCallNames()
{
    InternalCallTable& table = GetTable();
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        names.reserve(table.functions.size());
        for (const auto& entry : table.functions)
            names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace Trellis
