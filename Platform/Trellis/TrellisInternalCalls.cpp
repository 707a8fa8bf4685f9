/*
 * Keeps a process-wide table from internal call names to native function pointers and their type
 * records, behind one mutex. Registration writes an entry, and lookup returns a copy of it, so a
 * result stays usable after the lock is released. The type-name function doesn't touch the table;
 * it only turns a compiler signature into readable text.
 */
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
    std::unordered_map<std::string, InternalCallFound> functions;
};

InternalCallTable& GetTable()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}

void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

std::string InternalCallTypeName(const InternalCallType* type)
{
    if (type == nullptr || type->signature == nullptr)
        return "(no type)";
    // The signature of InternalCallTypeOf: "... [with Function = T]".
    const std::string signature = type->signature;
    // The marker leaves out "with" because clang writes "[Function = T]". For "... [with Function
    // = float (*)()]" the result is "float (*)()".
    const std::string marker = "Function = ";
    const size_t start = signature.find(marker);
    if (start == std::string::npos)
        return signature;
    // Searched from the back, since the type itself may contain brackets, as in "void (*)(int
    // (&)[3])".
    size_t end = signature.rfind(']');
    if (end == std::string::npos || end < start)
        end = signature.size();
    std::string name = signature.substr(start + marker.size(), end - start - marker.size());
    // Only the type, not the names of the template's other parameters.
    const size_t semicolon = name.find(';');
    if (semicolon != std::string::npos)
        name.resize(semicolon);
    // One spelling whichever compiler built it: clang writes "T &", "T *" and
    // "(anonymous namespace)" where g++ writes "T&", "T*" and "{anonymous}".
    ReplaceEvery(name, "(anonymous namespace)", "{anonymous}");
    ReplaceEvery(name, " &", "&");
    ReplaceEvery(name, " *", "*");
    return name;
}

void AddInternalCall(const char* name, const void* function, const InternalCallType* type)
{
    if (name == nullptr)
        return;
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The name is copied into the key, so the caller's buffer may go away; the function and type
    // pointers are stored as given.
    table.functions[name] = InternalCallFound{function, type};
}

InternalCallFound FindInternalCall(const char* name)
{
    if (name == nullptr)
        return {};
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.functions.find(name);
    if (found != table.functions.end())
        return found->second;
    // "A::B(int)" falls back to "A::B". Trying the full name first lets an entry registered with
    // its parameter list win over the bare name.
    if (const char* parenthesis = std::strchr(name, '('))
    {
        found = table.functions.find(std::string(name, parenthesis));
        if (found != table.functions.end())
            return found->second;
    }
    return {};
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
    // Sorts copies, so the lock isn't held meanwhile.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace Trellis
