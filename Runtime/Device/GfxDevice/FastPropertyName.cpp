/*
 * Interns shader property names to integer ids in one table behind a mutex. A built-in name gets
 * tag bits plus its index, any other name the next number from 0. Names that arrive before the
 * table exists wait in a queue, which start-up resolves. Each start and stop raises a generation,
 * which tells ShaderPropertyID that its stored id is stale.
 */
#include "Runtime/Device/GfxDevice/FastPropertyName.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"

// Ids kept across a restart tell by it that they belong to an earlier table.
std::atomic<uint32_t> g_ShaderPropertyTableGeneration{0};

namespace
{
struct NameTable
{
    // Keys are the owned copies; node-based, so their text never moves.
    std::map<std::string, int32_t> ids;
    // Indexed by run-time id, so its length must stay equal to nextId; built-in names stand in ids
    // alone.
    std::vector<const char*> names;
    int32_t nextId = 0;
};

std::mutex s_Mutex;
NameTable* s_Table = nullptr;
struct PendingName
{
    FastPropertyName* target;
    const char* name;
};
std::vector<PendingName>& Pending()
{
    // Built on first use, so a global in another source file can queue its name before this file's
    // own statics are constructed.
    static std::vector<PendingName> s_Pending;
    return s_Pending;
}
// Read without the lock by destructors: most objects never waited.
std::atomic<int> s_PendingCount{0};

// The caller must hold s_Mutex.
int32_t ResolveLocked(NameTable& table, const char* name)
{
    auto it = table.ids.find(name);
    if (it != table.ids.end())
        return it->second;
    int index = 0;
    int32_t id;
    if (IsBuiltinVectorName(name, &index))
        id = static_cast<int32_t>(kBuiltinVectorIdBit | static_cast<uint32_t>(index));
    else if (IsBuiltinMatrixName(name, &index))
        id = static_cast<int32_t>(kBuiltinMatrixIdBit | static_cast<uint32_t>(index));
    else if (IsBuiltinTextureName(name, &index))
        id = static_cast<int32_t>(kBuiltinTextureIdBits | static_cast<uint32_t>(index));
    else
        id = table.nextId++;
    auto inserted = table.ids.emplace(name, id).first;
    // Matrix and texture ids are negative as signed numbers and vector ids start at
    // kBuiltinVectorIdBit, so this range holds just the run-time ids.
    if (id >= 0 && id < static_cast<int32_t>(kBuiltinVectorIdBit))
        table.names.push_back(inserted->first.c_str());
    return id;
}

} // namespace

void InitializeShaderPropertyNames()
{
    // Must come before the queue is resolved, since ResolveLocked asks these tables which names
    // are built in.
    InitBuiltinShaderParamNames();
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Table != nullptr)
        return;
    s_Table = new NameTable();
    g_ShaderPropertyTableGeneration.fetch_add(1, std::memory_order_release);
    for (const PendingName& pending : Pending())
        pending.target->index = ResolveLocked(*s_Table, pending.name);
    Pending().clear();
    s_PendingCount.store(0, std::memory_order_relaxed);
}

void CleanupShaderPropertyNames()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    // Stopping without a table does not count. The next table numbers from 0 again, so ids kept
    // from this one may then mean other names.
    if (s_Table != nullptr)
        g_ShaderPropertyTableGeneration.fetch_add(1, std::memory_order_release);
    delete s_Table;
    s_Table = nullptr;
}

bool AreShaderPropertyNamesInitialized()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Table != nullptr;
}

int GetShaderPropertyNameCount()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Table != nullptr ? static_cast<int>(s_Table->names.size()) : 0;
}

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
        name = "";
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Table == nullptr)
    {
        Pending().push_back(PendingName{this, name});
        s_PendingCount.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    index = ResolveLocked(*s_Table, name);
}

void FastPropertyName::ForgetPending()
{
    // An object's own request was counted when it was queued, so zero means it is not waiting and
    // the lock can be spared.
    if (s_PendingCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<PendingName>& pending = Pending();
    // The scan goes on after a match, because Init called twice on one object queues it twice.
    for (size_t i = 0; i < pending.size();)
        if (pending[i].target == this)
        {
            pending.erase(pending.begin() + std::ptrdiff_t(i));
            s_PendingCount.fetch_sub(1, std::memory_order_relaxed);
        }
        else
            ++i;
}

int32_t FastPropertyName::FindOrCreate(const char* name)
{
    if (!AreShaderPropertyNamesInitialized())
        InitializeShaderPropertyNames();
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

int32_t ShaderPropertyID::Resolve(uint32_t generation) const
{
    const int32_t id = FastPropertyName::FindOrCreate(m_Name);
    // Generation 3 and id 7 are stored as 0x0000000300000007; the unsigned cast keeps a negative
    // id's sign bits out of the upper half. If this call started the table, generation 0 is stored
    // and the next Get resolves once more.
    m_Resolved.store((uint64_t(generation) << 32) | static_cast<uint32_t>(id), std::memory_order_release);
    return id;
}

const char* FastPropertyName::GetName() const
{
    // Tested first, because the bits of -1 also carry the texture tag.
    if (index == -1)
        return "<noninit>";
    const uint32_t tag = static_cast<uint32_t>(index) & 0xC0000000u;
    const int low = static_cast<int>(static_cast<uint32_t>(index) & kBuiltinIndexMask);
    if (tag == kBuiltinMatrixIdBit)
        return GetBuiltinMatrixName(low);
    if (tag == kBuiltinTextureIdBits)
        return GetBuiltinTextureName(low);
    if (tag == kBuiltinVectorIdBit)
        return GetBuiltinVectorName(low);
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Table != nullptr && index < static_cast<int32_t>(s_Table->names.size()))
        return s_Table->names[index];
    return "<noninit>";
}

uint32_t FastPropertyName::NameHash(const char* name)
{
    return StandardCRC32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

void FastPropertyName::FindByNameHash(uint32_t hash, int32_t& outIndex)
{
    outIndex = -1;
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Table == nullptr)
        return;
    // Hashes every interned name under the lock, so the cost grows with the table; a built-in name
    // is found only after it has been resolved once.
    for (const auto& entry : s_Table->ids)
        if (NameHash(entry.first.c_str()) == hash)
            outIndex = entry.second;
}
