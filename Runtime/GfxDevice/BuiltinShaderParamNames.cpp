/*
 * Maps shader parameter names to builtin indices and back for vectors, matrices, textures and
 * per-program matrices. Name lookups go through tables built on first use, which also hold
 * aliases; index lookups read the constant name arrays directly and so need no tables. A mutex
 * guards building and freeing the tables, but not the search itself.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace BuiltinShaderParamTables;

namespace
{
typedef std::vector<NameIndex> NameTable;

struct BuiltinNameTables
{
    NameTable vectors, matrices, textures, perProgram;
};

BuiltinNameTables* s_Tables = nullptr;
std::mutex s_TablesMutex;

void Fill(NameTable& table, const char* const* names, int count, const NameIndex* aliases, int aliasCount)
{
    // A main name's index is its position in the array, while an alias brings its own, so several
    // names can lead to one index.
    for (int i = 0; i < count; ++i)
        table.push_back({names[i], i});
    for (int i = 0; i < aliasCount; ++i)
        table.push_back(aliases[i]);
    std::sort(table.begin(), table.end(), [](const NameIndex& a, const NameIndex& b) { return strcmp(a.name, b.name) < 0; });
}

// The lock is released before the reference is used, so cleanup must not run while a lookup is in
// progress.
const BuiltinNameTables& Tables()
{
    InitBuiltinShaderParamNames();
    return *s_Tables;
}

// On a miss, or for a null name, outIndex keeps its old value; callers who only want the yes or no
// may pass null.
bool Find(const NameTable& table, const char* name, int* outIndex)
{
    if (name == nullptr)
        return false;
    for (const NameIndex& entry : table)
        if (strcmp(entry.name, name) == 0)
        {
            if (outIndex != nullptr)
                *outIndex = entry.index;
            return true;
        }
    return false;
}
} // namespace

void InitBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    if (s_Tables != nullptr)
        return;
    BuiltinNameTables* tables = new BuiltinNameTables();
    // The literal alias counts here and for the matrices must match the lengths of the alias
    // arrays; change them together.
    Fill(tables->vectors, kVectorNames, kBuiltinVectorCount, kVectorAliases, 16);
    Fill(tables->matrices, kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, 5);
    Fill(tables->textures, kTextureNames, kBuiltinTexEnvCount, nullptr, 0);
    Fill(tables->perProgram, kPerProgramMatrixNames, kPerProgramBuiltinMatrixCount, nullptr, 0);
    // Set only once all four tables are filled, since a non-null pointer means ready.
    s_Tables = tables;
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    delete s_Tables;
    // Resetting to null lets the next name lookup build the tables again.
    s_Tables = nullptr;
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
    // An index out of range gives an empty string, never null. Aliases are not returned, only the
    // main name.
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
