#include "Runtime/Objects/BaseClasses/ClassIDs.h"

namespace
{
constexpr ClassIDTableEntry kClassIDTable[] = {
#define VELKO_CLASS_ID_ENTRY(id, name, base, isAbstract) {id, #name, base, isAbstract},
    VELKO_CLASS_ID_LIST(VELKO_CLASS_ID_ENTRY)
#undef VELKO_CLASS_ID_ENTRY
};

constexpr size_t kClassIDTableSize = sizeof(kClassIDTable) / sizeof(kClassIDTable[0]);

constexpr bool TableIsSortedAndInRange()
{
    for (size_t i = 0; i < kClassIDTableSize; ++i)
    {
        if (kClassIDTable[i].classID < 0 || kClassIDTable[i].classID >= kClassIDBound)
            return false;
        if (i > 0 && kClassIDTable[i - 1].classID >= kClassIDTable[i].classID)
            return false;
    }
    return true;
}
static_assert(TableIsSortedAndInRange(), "class IDs must ascend and stay below the bound");
} // namespace

const ClassIDTableEntry* GetClassIDTable(size_t& outCount)
{
    outCount = kClassIDTableSize;
    return kClassIDTable;
}

const ClassIDTableEntry* FindClassIDTableEntry(int32_t classID)
{
    size_t low = 0;
    size_t high = kClassIDTableSize;
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (kClassIDTable[middle].classID < classID)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < kClassIDTableSize && kClassIDTable[low].classID == classID)
        return &kClassIDTable[low];
    return nullptr;
}
