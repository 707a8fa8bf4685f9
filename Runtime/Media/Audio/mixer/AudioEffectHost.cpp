/*
 * Runs effects that are described by plain records of callbacks as kit DSP units.
 * GetEffectDefinitions asks the registered plug-ins for their records and keeps one registry entry
 * per name; Instantiate makes a unit of an entry and hangs an EffectState on it as user data. From
 * then on the kit calls the adapters, which fetch that state and forward to the definition's
 * callback. The description is counted, with one reference for the entry and one for each unit. An
 * entry with a ring links its states there, so deleting the entry can release the units still
 * alive.
 */
#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"

#include <algorithm>
#include <cstring>


namespace
{
// The part of a state that effect implementations see.
constexpr uint32_t kEffectStateStructSize = 64;

std::vector<EffectDefinitionEntry*>& EffectRegistry()
{
    // Made on first use and never deleted, so the registry outlasts the destruction of other
    // statics. Room for 1024 pointers is taken at once, so the array GetEffectDefinitions hands
    // out does not move until there are more entries than that.
    static std::vector<EffectDefinitionEntry*>* registry = [] {
        auto* made = new std::vector<EffectDefinitionEntry*>();
        made->reserve(1024);
        return made;
    }();
    return *registry;
}

std::vector<EffectPluginDefinitionsCallback>& EffectPlugins()
{
    static std::vector<EffectPluginDefinitionsCallback> plugins;
    return plugins;
}

// The clock and rate are the unit's own kit system's, so units of two
// systems (tests, a restart) never share one count.
void RefreshEffectState(EffectState& state, AudioKit::DSP* dsp)
{
    const EffectHostState& host = *state.hostState;
    // Written only when the host's bits moved: the main thread owns the muted bit.
    const uint32_t hostFlags = host.flags.load(std::memory_order_relaxed);
    // Takes just the playing and paused bits from the host and keeps the rest of the state's own.
    // A state with 9 (playing, side-chain target) under a host with 3 (playing, paused) becomes (9
    // & ~3) | 3 = 11.
    const uint32_t flags = (state.flags & ~uint32_t(kEffectStatePlaying | kEffectStatePaused)) | (hostFlags & (kEffectStatePlaying | kEffectStatePaused));
    if (flags != state.flags)
        state.flags = flags;
    // The host's numbers are the fallback: they stand when the unit gives no system, or when the
    // system refuses the clock or reports no positive rate.
    state.currentSampleTick = host.sampleTick.load(std::memory_order_relaxed);
    state.sampleRate = host.sampleRate.load(std::memory_order_relaxed);
    AudioKit::System* system = nullptr;
    if (dsp->getSystemObject(&system) == AudioKit::kOK && system != nullptr)
    {
        uint64_t clock = 0;
        int rate = 0, channels = 0;
        if (system->getDSPClock(&clock) == AudioKit::kOK)
            state.currentSampleTick = clock;
        if (system->getSoftwareFormat(&rate, &channels) == AudioKit::kOK && rate > 0)
            state.sampleRate = uint32_t(rate);
    }
}

// Puts the state at the tail, just before the ring's head: with head R and states A and B, the
// order becomes R, A, B, state. Without a ring the state is linked to itself, so UnlinkEffectState
// needs no null checks.
void LinkEffectState(EffectState* state, EffectState* ring)
{
    if (ring == nullptr)
    {
        state->previous = state->next = state;
        return;
    }
    state->next = ring;
    state->previous = ring->previous;
    ring->previous->next = state;
    ring->previous = state;
}

// Leaves the state linked to itself, so unlinking it a second time changes nothing.
void UnlinkEffectState(EffectState* state)
{
    state->previous->next = state->next;
    state->next->previous = state->previous;
    state->previous = state->next = state;
}

// Reads the state from the unit; a missing one is an invalid handle.
AudioKit::Result StateOfUnit(AudioKit::DSP* dsp, EffectState*& state)
{
    void* data = nullptr;
    AudioKit::Result result = AudioKit::Result(dsp->getUserData(&data));
    if (result != AudioKit::kOK)
        return result;
    state = static_cast<EffectState*>(data);
    return state == nullptr ? AudioKit::kErrInvalidHandle : AudioKit::kOK;
}

// Definitions answer 0 for success. Any other number becomes the same kit error, so its value does
// not reach the kit.
AudioKit::Result EffectAnswer(int answer)
{
    return answer == 0 ? AudioKit::kOK : AudioKit::kErrUnsupported;
}

// The state is refreshed and given its unit before the definition's create runs, so that callback
// already sees a clock, a rate and the unit. A definition without a create callback counts as
// created.
AudioKit::Result EffectCreateAdapter(AudioKit::DSP* dsp)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    RefreshEffectState(*state, dsp);
    state->unit = dsp;
    const EffectDefinition& definition = state->description->definition;
    return definition.create != nullptr ? EffectAnswer(definition.create(state)) : AudioKit::kOK;
}

// Ends the state's life: the definition's release runs while the state is still whole, then the
// state leaves its ring, drops its description reference and is deleted. A failing release is
// reported only after that, so the memory goes either way.
AudioKit::Result EffectReleaseAdapter(AudioKit::DSP* dsp)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    // Cleared first, so a later callback on this unit finds no state and gets an invalid handle
    // instead of a deleted one.
    dsp->setUserData(nullptr);
    EffectDescription* description = state->description;
    // Must come before ReleaseEffectDescription, which may delete the description this callback is
    // read from.
    int answer = description->definition.release != nullptr ? description->definition.release(state) : 0;
    UnlinkEffectState(state);
    ReleaseEffectDescription(description);
    delete state;
    return EffectAnswer(answer);
}

AudioKit::Result EffectResetAdapter(AudioKit::DSP* dsp)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    const EffectDefinition& definition = state->description->definition;
    return definition.reset != nullptr ? EffectAnswer(definition.reset(state)) : AudioKit::kOK;
}

AudioKit::Result EffectReadAdapter(AudioKit::DSP* dsp, float* input, float* output, unsigned int length, int inChannels, int outChannels)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    RefreshEffectState(*state, dsp);
    // The side-chain buffer must hold at least this many floats, for example 512 * 2 = 1024.
    // Clamping the channels keeps a negative count from turning into a huge size_t.
    const size_t count = size_t(length) * size_t(std::max(inChannels, 0));
    bool clearAfter = false;
    // Blocks are consecutive when the clock moved by exactly one length. With length 1024 and a
    // previous tick of 4096, tick 5120 keeps the buffer for process and clears it afterwards; tick
    // 6144 differs by 2048, so the buffer is cleared before process.
    if (state->sideChainBuffer != nullptr && (state->flags & kEffectStateSideChainTarget) != 0)
    {
        // What senders added is kept for exactly one block; after a gap it is stale.
        if (state->currentSampleTick - state->previousSampleTick != length)
            std::fill(state->sideChainBuffer, state->sideChainBuffer + count, 0.0f);
        else
            clearAfter = true;
    }
    const EffectDefinition& definition = state->description->definition;
    int answer = definition.process != nullptr ? definition.process(state, input, output, length, inChannels, outChannels) : 0;
    // Stored after process, so the callback can still compare this block's tick with the last
    // one's.
    state->previousSampleTick = state->currentSampleTick;
    if (clearAfter)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + count, 0.0f);
    return EffectAnswer(answer);
}

AudioKit::Result EffectSetPositionAdapter(AudioKit::DSP* dsp, unsigned int position)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    const EffectDefinition& definition = state->description->definition;
    return definition.setPosition != nullptr ? EffectAnswer(definition.setPosition(state, position)) : AudioKit::kOK;
}

AudioKit::Result EffectSetParameterAdapter(AudioKit::DSP* dsp, int index, float value)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    const EffectDefinition& definition = state->description->definition;
    return definition.setFloatParameter != nullptr ? EffectAnswer(definition.setFloatParameter(state, index, value)) : AudioKit::kOK;
}

AudioKit::Result EffectGetParameterAdapter(AudioKit::DSP* dsp, int index, float* value, char* valueText)
{
    EffectState* state = nullptr;
    if (AudioKit::Result result = StateOfUnit(dsp, state); result != AudioKit::kOK)
        return result;
    const EffectDefinition& definition = state->description->definition;
    return definition.getFloatParameter != nullptr ? EffectAnswer(definition.getFloatParameter(state, index, value, valueText)) : AudioKit::kOK;
}

// Copies what the kit and the units read later, so the source record and its parameter array may
// go once this returns. The pointers inside kitDescription and definition lead into the
// description's own vectors, which must not be resized afterwards.
EffectDescription* BuildEffectDescription(const EffectDefinition& source)
{
    auto* description = new EffectDescription();
    description->definition = source;
    std::memcpy(description->definition.name, source.name, sizeof(source.name));
    // A count without an array is treated as no parameters, which also keeps the assign below from
    // reading through null.
    const uint32_t count = source.parameterDefinitions != nullptr ? source.parameterCount : 0;
    description->definition.parameterCount = count;
    description->parameterDefinitions.assign(source.parameterDefinitions, source.parameterDefinitions + count);
    description->definition.parameterDefinitions = description->parameterDefinitions.data();
    description->kitParameters.resize(count);
    description->descriptionTexts.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const EffectParameterDefinition& parameter = description->parameterDefinitions[i];
        AudioKit::DSPParameterDesc& kit = description->kitParameters[i];
        kit.min = parameter.min;
        kit.max = parameter.max;
        kit.defaultValue = parameter.defaultValue;
        static_assert(sizeof(kit.name) >= sizeof(parameter.name));
        std::memcpy(kit.name, parameter.name, sizeof(parameter.name));
        std::memcpy(kit.label, parameter.unit, sizeof(kit.label));
        // An own copy, so the unit keeps it after the definition's texts go.
        const char* text = parameter.description != nullptr ? parameter.description : "";
        // The + 1 copies the terminating NUL, since the kit gets a bare char pointer.
        description->descriptionTexts[i].assign(text, text + std::strlen(text) + 1);
        kit.description = description->descriptionTexts[i].data();
    }
    AudioKit::DSPDescription& kit = description->kitDescription;
    std::memcpy(kit.name, source.name, sizeof(kit.name));
    kit.numParameters = int(count);
    kit.parameters = description->kitParameters.data();
    kit.create = &EffectCreateAdapter;
    kit.release = &EffectReleaseAdapter;
    kit.reset = &EffectResetAdapter;
    kit.read = &EffectReadAdapter;
    kit.setPosition = &EffectSetPositionAdapter;
    kit.setParameter = &EffectSetParameterAdapter;
    kit.getParameter = &EffectGetParameterAdapter;
    // This first reference belongs to the caller; for a registry entry, its destructor gives it
    // back.
    description->referenceCount = 1;
    return description;
}

bool (*s_EffectHostAudioDisabledQuery)() = nullptr;

bool IsEffectAudioDisabled()
{
    return s_EffectHostAudioDisabledQuery != nullptr && s_EffectHostAudioDisabledQuery();
}
} // namespace

void SetEffectHostAudioDisabledQuery(bool (*query)())
{
    s_EffectHostAudioDisabledQuery = query;
}

// One object for the process, made at the first call. Each state from Instantiate points at it
// through hostState.
EffectHostState& GetEffectHostState()
{
    static EffectHostState state;
    return state;
}

void RetainEffectDescription(EffectDescription* description)
{
    ++description->referenceCount;
}

void ReleaseEffectDescription(EffectDescription* description)
{
    if (--description->referenceCount == 0)
        delete description;
}

EffectDefinitionEntry::EffectDefinitionEntry(const EffectDefinition& definition, bool withInstanceRing)
    : m_Description(BuildEffectDescription(definition))
{
    // The ring's head is a state without a unit that serves only as an anchor. An entry made
    // without a ring does not know its units, so they survive its deletion and keep the
    // description alive by their own references.
    if (withInstanceRing)
    {
        m_Ring = new EffectState();
        std::memset(m_Ring, 0, sizeof(EffectState));
        m_Ring->previous = m_Ring->next = m_Ring;
    }
}

EffectDefinitionEntry::~EffectDefinitionEntry()
{
    if (m_Ring != nullptr)
    {
        // Each release unlinks its own instance, so take the next one first.
        for (EffectState* state = m_Ring->next; state != m_Ring;)
        {
            EffectState* next = state->next;
            if (state->unit != nullptr)
                state->unit->release();
            state = next;
        }
        delete m_Ring;
    }
    // Drops the entry's own reference; the description goes now unless a unit still holds it.
    ReleaseEffectDescription(m_Description);
}

// The state is complete, counted and linked before the kit is asked for the unit, because
// EffectCreateAdapter works on it.
AudioKit::DSP* Instantiate(EffectDefinitionEntry& entry, AudioKit::System& system, void* effectData, float* sideChainBuffer)
{
    EffectDescription* description = entry.GetDescription();
    auto* state = new EffectState();
    std::memset(state, 0, sizeof(EffectState));
    state->structSize = kEffectStateStructSize;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    state->hostState = &GetEffectHostState();
    if ((description->definition.flags & kEffectDefinitionSideChainTarget) != 0)
        state->flags |= kEffectStateSideChainTarget;
    state->description = description;
    RetainEffectDescription(description);
    LinkEffectState(state, entry.GetRing());
    // The description is shared by all units of the effect, so it carries this state only during
    // the createDSP call. Clearing it afterwards keeps the next unit from being tied to this
    // state.
    description->kitDescription.userData = state;
    AudioKit::DSP* unit = nullptr;
    AudioKit::Result result = system.createDSP(&description->kitDescription, &unit);
    description->kitDescription.userData = nullptr;
    if (result != AudioKit::kOK || unit == nullptr)
    {
        UnlinkEffectState(state);
        ReleaseEffectDescription(description);
        delete state;
        return nullptr;
    }
    state->unit = unit;
    return unit;
}

// The user data is cast without a type check, so pass only units made by Instantiate.
EffectState* GetEffectState(AudioKit::DSP* unit)
{
    EffectState* state = nullptr;
    if (unit == nullptr || StateOfUnit(unit, state) != AudioKit::kOK)
        return nullptr;
    return state;
}

// Null and already registered callbacks are ignored. The plug-in is first asked for its
// definitions at the next GetEffectDefinitions.
void RegisterEffectPlugin(EffectPluginDefinitionsCallback callback)
{
    std::vector<EffectPluginDefinitionsCallback>& plugins = EffectPlugins();
    if (callback != nullptr && std::find(plugins.begin(), plugins.end(), callback) == plugins.end())
        plugins.push_back(callback);
}

// Entries built from the plug-in stay in the registry until the next GetEffectDefinitions with
// audio enabled, which no longer sees them and deletes them with their units.
void UnregisterEffectPlugin(EffectPluginDefinitionsCallback callback)
{
    std::vector<EffectPluginDefinitionsCallback>& plugins = EffectPlugins();
    plugins.erase(std::remove(plugins.begin(), plugins.end(), callback), plugins.end());
}

EffectDefinitionEntry** GetEffectDefinitions(int* count)
{
    *count = 0;
    // Returns before the registry is touched, so existing entries and their units stay while audio
    // is disabled.
    if (IsEffectAudioDisabled())
        return nullptr;
    std::vector<EffectDefinitionEntry*>& registry = EffectRegistry();
    for (EffectDefinitionEntry* entry : registry)
        entry->m_Seen = false;
    for (EffectPluginDefinitionsCallback plugin : EffectPlugins())
    {
        EffectDefinition** definitions = nullptr;
        const int found = plugin(&definitions);
        for (int i = 0; definitions != nullptr && i < found; ++i)
        {
            if (definitions[i] == nullptr)
                continue;
            const EffectDefinition& definition = *definitions[i];
            // The name alone identifies an effect. A known name keeps its entry, description and
            // running units as they are, and when two plug-ins export one name, the one registered
            // first provides it.
            auto same = std::find_if(registry.begin(), registry.end(), [&](EffectDefinitionEntry* entry) {
                return strncmp(entry->GetDefinition().name, definition.name, sizeof(definition.name)) == 0;
            });
            if (same != registry.end())
                (*same)->m_Seen = true;
            else
            {
                registry.push_back(new EffectDefinitionEntry(definition, true));
                registry.back()->m_Seen = true;
            }
        }
    }
    // Deletes the entries no plug-in named this time. The last entry fills the gap and the index
    // stays, so the moved entry is checked too: A, B, C with B unseen becomes A, C. Order is
    // therefore not kept across deletions.
    for (size_t i = 0; i < registry.size();)
    {
        if (registry[i]->m_Seen)
        {
            ++i;
            continue;
        }
        delete registry[i];
        registry[i] = registry.back();
        registry.pop_back();
    }
    *count = int(registry.size());
    // The array is the registry's own storage: use it only until the next call or
    // ClearEffectDefinitions, and do not free it.
    return registry.empty() ? nullptr : registry.data();
}

// The plug-in callbacks stay registered, so the next GetEffectDefinitions builds the entries anew.
void ClearEffectDefinitions()
{
    std::vector<EffectDefinitionEntry*>& registry = EffectRegistry();
    for (EffectDefinitionEntry* entry : registry)
        delete entry;
    registry.clear();
}
