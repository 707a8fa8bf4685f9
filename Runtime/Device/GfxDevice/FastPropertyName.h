#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// A shader property name interned to a signed 32-bit id. -1: not
// initialised. Ids below 0x40000000 are names registered at run time; the
// two top bits 01, 10 and 11 mark the device's built-in vector, matrix and
// texture parameters (the low 30 bits index their tables).
//
// The table may be written from any thread (the loading thread reads
// serialized names while the main thread interns and reads them), so every
// access takes its lock; hot paths keep the integer.
struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }
    FastPropertyName(const FastPropertyName&) = default;
    FastPropertyName& operator=(const FastPropertyName&) = default;
    // A name still waiting for the table leaves the queue with its object,
    // so start-up never writes into an object that is gone.
    ~FastPropertyName()
    {
        if (index == -1)
            ForgetPending();
    }

    // Resolves the name; before the table exists the request waits in a queue
    // and is resolved at start-up (the text must stay valid until then).
    void Init(const char* name);
    // The name text (never null): "<noninit>" for -1 or an unknown id.
    const char* GetName() const;
    bool IsBuiltin() const { return index != -1 && (static_cast<uint32_t>(index) & 0xC0000000u) != 0; }

    static int32_t FindOrCreate(const char* name);
    // The low 28 bits of the standard CRC-32 of the name.
    static uint32_t NameHash(const char* name);
    // The id whose name hash matches (the last in name order), or -1.
    static void FindByNameHash(uint32_t hash, int32_t& outIndex);

    bool operator==(const FastPropertyName& o) const { return index == o.index; }

    // Stored as its text, so ids never reach a file.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        std::string name;
        if constexpr (!TransferFunction::IsReading())
            name = GetName();
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
            index = name.empty() ? -1 : FindOrCreate(name.c_str());
    }

private:
    void ForgetPending();

public:
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

// A property id kept for the life of the process (a function-local static).
// A plain integer would outlive a restart of the table, which hands its id to
// another name; this one resolves its name again after every restart. The
// text must stay valid as long as the object (a literal).
// Counts the table's starts and stops (the first start makes it 1).
extern std::atomic<uint32_t> g_ShaderPropertyTableGeneration;

class ShaderPropertyID
{
public:
    explicit ShaderPropertyID(const char* name) : m_Name(name) {}
    ShaderPropertyID(const ShaderPropertyID&) = delete;
    ShaderPropertyID& operator=(const ShaderPropertyID&) = delete;

    // Inline: script shorthands such as a material's colour ask on every call.
    int32_t Get() const
    {
        const uint64_t resolved = m_Resolved.load(std::memory_order_acquire);
        // Read before resolving: a restart in between leaves an older
        // generation stored, and the next call resolves again.
        const uint32_t generation = g_ShaderPropertyTableGeneration.load(std::memory_order_acquire);
        if (generation != 0 && static_cast<uint32_t>(resolved >> 32) == generation)
            return static_cast<int32_t>(static_cast<uint32_t>(resolved));
        return Resolve(generation);
    }
    operator int32_t() const { return Get(); }
    const char* GetName() const { return m_Name; }

private:
    int32_t Resolve(uint32_t generation) const;

    const char* m_Name;
    // The table start the id belongs to (high half; 0: none yet) and the id.
    mutable std::atomic<uint64_t> m_Resolved{0};
};

// Start-up and shutdown of the table (start-up resolves the queued names).
void InitializeShaderPropertyNames();
void CleanupShaderPropertyNames();
bool AreShaderPropertyNamesInitialized();
// Run-time names registered so far (built-in names take none).
int GetShaderPropertyNameCount();
