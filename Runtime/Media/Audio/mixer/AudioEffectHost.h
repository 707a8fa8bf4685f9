#pragma once

#include <atomic>

#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

// Effects the engine or a native plug-in implements itself, described by a
// fixed record and hosted as kit units with a per-instance state. Main thread,
// except the process callbacks (the kit's mixer thread).

struct EffectState;

struct EffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    uint8_t reserved[12];
};
static_assert(sizeof(EffectParameterDefinition) == 64);

struct EffectDefinition
{
    uint32_t structSize;
    uint32_t parameterDefinitionSize;
    uint32_t reserved[3];
    uint32_t parameterCount;
    uint64_t flags;
    char name[32];
    int (*create)(EffectState* state);
    int (*release)(EffectState* state);
    int (*reset)(EffectState* state);
    int (*process)(EffectState* state, float* input, float* output, unsigned int length, int inChannels, int outChannels);
    int (*setPosition)(EffectState* state, unsigned int position);
    EffectParameterDefinition* parameterDefinitions;
    int (*setFloatParameter)(EffectState* state, int index, float value);
    int (*getFloatParameter)(EffectState* state, int index, float* value, char* valueText);
    void* extraCallback;
};
static_assert(sizeof(EffectDefinition) == 136);

constexpr uint64_t kEffectDefinitionSideChainTarget = 1;

enum EffectStateFlags : uint32_t
{
    kEffectStatePlaying = 1,
    kEffectStatePaused = 2,
    kEffectStateMuted = 4,
    kEffectStateSideChainTarget = 8,
};

// The process-wide clock and flags the host copies into each state.
// The audio manager writes it on the main thread; units read it on the
// mixer thread.
struct EffectHostState
{
    std::atomic<uint64_t> sampleTick{0};
    std::atomic<uint32_t> flags{kEffectStatePlaying};
    std::atomic<uint32_t> sampleRate{AudioKit::kOutputRate};
};
EffectHostState& GetEffectHostState();

struct EffectDescription;

// Handed to every definition callback; implementations use the first 64 bytes.
struct EffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentSampleTick;
    uint64_t previousSampleTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding;
    EffectHostState* hostState;
    uint8_t zero[8];
    EffectState* previous;
    EffectState* next;
    EffectDescription* description;
    AudioKit::DSP* unit;
};
static_assert(sizeof(EffectState) == 96);

// Built from one definition, shared by all its units.
struct EffectDescription
{
    AudioKit::DSPDescription kitDescription;
    EffectDefinition definition;
    std::vector<EffectParameterDefinition> parameterDefinitions;
    std::vector<AudioKit::DSPParameterDesc> kitParameters;
    std::vector<std::vector<char>> descriptionTexts;
    int referenceCount = 0;
};
void RetainEffectDescription(EffectDescription* description);
void ReleaseEffectDescription(EffectDescription* description);

class EffectDefinitionEntry
{
public:
    EffectDefinitionEntry(const EffectDefinition& definition, bool withInstanceRing);
    ~EffectDefinitionEntry();
    EffectDefinitionEntry(const EffectDefinitionEntry&) = delete;
    EffectDefinitionEntry& operator=(const EffectDefinitionEntry&) = delete;

    EffectDescription* GetDescription() const { return m_Description; }
    const EffectDefinition& GetDefinition() const { return m_Description->definition; }
    EffectState* GetRing() const { return m_Ring; }

    bool m_Seen = false;

private:
    EffectDescription* m_Description = nullptr;
    EffectState* m_Ring = nullptr;
};

// A unit of the entry's effect with its own state, or null when the kit
// refuses it (nothing is left behind).
AudioKit::DSP* Instantiate(EffectDefinitionEntry& entry, AudioKit::System& system, void* effectData, float* sideChainBuffer);
// The state a hosted unit carries, or null.
EffectState* GetEffectState(AudioKit::DSP* unit);

// Native plug-ins that export effect definitions, in registration order: the
// callback points `definitions` at its array and answers their number.
typedef int (*EffectPluginDefinitionsCallback)(EffectDefinition*** definitions);
void RegisterEffectPlugin(EffectPluginDefinitionsCallback callback);
void UnregisterEffectPlugin(EffectPluginDefinitionsCallback callback);

// Whether the project turned audio off; the audio manager answers (no query:
// audio is on).
void SetEffectHostAudioDisabledQuery(bool (*query)());
// The registry's entries after asking every plug-in again; null (count 0)
// when audio is disabled or none exist.
EffectDefinitionEntry** GetEffectDefinitions(int* count);
// Destroys every registry entry (releasing their units).
void ClearEffectDefinitions();
