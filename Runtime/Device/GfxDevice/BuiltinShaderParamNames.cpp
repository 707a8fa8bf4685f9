/*
 * Maps built-in shader parameter names to fixed indices and back. Name arrays and alias lists are
 * merged into four sorted tables for binary search, while index-to-name calls read the arrays
 * directly and need no tables. The first name check builds the tables if nothing has yet, so
 * calling the init function early only moves that cost. All four sit behind one atomic pointer.
 */
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

using namespace BuiltinShaderParamTables;

namespace
{
typedef std::vector<NameIndex> BuiltinNameTable;

struct BuiltinNameTables
{
    BuiltinNameTable vectors, matrices, textures, perProgram;
};

// Read on every property lookup (material loads look up each property):
// once made, the tables are taken without the lock.
std::atomic<BuiltinNameTables*> s_Tables{nullptr};
std::mutex s_TablesMutex;

// An alias is an extra entry with its own stated index, so several names can give one index.
// Entries keep the given pointers, not copies, so the strings must outlive the table.
void Fill(BuiltinNameTable& table, const char* const* names, int count, const NameIndex* aliases, int aliasCount)
{
    for (int i = 0; i < count; ++i)
        table.push_back({names[i], i});
    for (int i = 0; i < aliasCount; ++i)
        table.push_back(aliases[i]);
    std::sort(table.begin(), table.end(), [](const NameIndex& a, const NameIndex& b) { return strcmp(a.name, b.name) < 0; });
}

const BuiltinNameTables& Tables()
{
    if (const BuiltinNameTables* tables = s_Tables.load(std::memory_order_acquire))
        return *tables;
    InitBuiltinShaderParamNames();
    return *s_Tables.load(std::memory_order_acquire);
}

bool Find(const BuiltinNameTable& table, const char* name, int* outIndex)
{
    if (name == nullptr)
        return false;
    // Relies on Fill having sorted by the same strcmp order. This finds only the first entry not
    // below the name, so equality is checked next.
    const auto entry = std::lower_bound(table.begin(), table.end(), name,
                                        [](const NameIndex& e, const char* n) { return strcmp(e.name, n) < 0; });
    if (entry == table.end() || strcmp(entry->name, name) != 0)
        return false;
    if (outIndex != nullptr)
        *outIndex = entry->index;
    return true;
}
} // namespace

void InitBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    if (s_Tables.load(std::memory_order_relaxed) != nullptr)
        return;
    BuiltinNameTables* tables = new BuiltinNameTables();
    // The alias arrays are declared without a length, so 16 here and 5 below must be kept equal to
    // their definitions by hand.
    Fill(tables->vectors, kVectorNames, kBuiltinVectorCount, kVectorAliases, 16);
    Fill(tables->matrices, kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, 5);
    Fill(tables->textures, kTextureNames, kBuiltinTexEnvCount, nullptr, 0);
    Fill(tables->perProgram, kPerProgramMatrixNames, kPerProgramBuiltinMatrixCount, nullptr, 0);
    // Stored last, with release order, so a reader that sees the pointer without the lock also
    // sees filled tables.
    s_Tables.store(tables, std::memory_order_release);
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    // A later name check finds null and builds the tables anew.
    delete s_Tables.exchange(nullptr);
}

bool IsBuiltinVectorName(const char* name, int* outIndex)
{
    return Find(Tables().vectors, name, outIndex);
}
bool IsBuiltinMatrixName(const char* name, int* outIndex)
{
    return Find(Tables().matrices, name, outIndex);
}
bool IsBuiltinTextureName(const char* name, int* outIndex)
{
    return Find(Tables().textures, name, outIndex);
}
bool IsPerProgramBuiltinMatrixName(const char* name, int* outIndex)
{
    return Find(Tables().perProgram, name, outIndex);
}

const char* GetBuiltinVectorName(int index)
{
    return index >= 0 && index < kBuiltinVectorCount ? kVectorNames[index] : "";
}
const char* GetBuiltinMatrixName(int index)
{
    return index >= 0 && index < kBuiltinMatrixCount ? kMatrixNames[index] : "";
}
const char* GetBuiltinTextureName(int index)
{
    return index >= 0 && index < kBuiltinTexEnvCount ? kTextureNames[index] : "";
}
const char* GetPerProgramBuiltinMatrixName(int index)
{
    return index >= 0 && index < kPerProgramBuiltinMatrixCount ? kPerProgramMatrixNames[index] : "";
}
