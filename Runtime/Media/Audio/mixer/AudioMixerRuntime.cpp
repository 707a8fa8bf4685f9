/*
 * Turns a compiled mixer constant into a running graph of kit channel groups and DSP units, and
 * drives that graph as snapshots change. Create builds the groups, side-chain buffers, effect
 * units and faders in that order, then runs a first Update that pushes the starting values. Later
 * calls to Update blend the source values towards the target snapshot, lay the exposed overrides
 * on top and send on just the values that differ from the last applied ones. Gains, wet levels and
 * the suspend state pass between Update and the process functions through atomics in per-group and
 * per-effect state. Destroy must release the units before that state is freed, because the process
 * functions read it through effectData.
 */
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
const char* const kAudioMixerRuntimePath = "Runtime/Media/Audio/mixer/audiomixerruntime";
// Marks an exposed parameter without an override and a value not yet applied. Unlike a NaN it
// compares equal to itself, so a plain != finds the entries that are set, and it differs from any
// finite value, so the first Update sees those as changed.
constexpr float kMixerUnset = -std::numeric_limits<float>::infinity();

// Kit failures of the mixer go to the console, not the report log.
void MixerCheck(int result, int line)
{
    if (result != AudioKit::kOK)
        PrintConsole("AudioKit error in %s line %d: code=%s (%d)\n", kAudioMixerRuntimePath, line, AudioKit::ResultText(result), result);
}

// The zero fill leaves callbacks the caller does not set as null, and keeps the name terminated
// because at most one character less than the field is copied.
EffectDefinition MixerEngineDefinition(const char* name, uint64_t flags)
{
    EffectDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    definition.structSize = sizeof(EffectDefinition);
    definition.parameterDefinitionSize = sizeof(EffectParameterDefinition);
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

// --- The engine's own units ---

int MixerFaderProcess(EffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    auto& fader = *static_cast<AudioMixerFaderState*>(state->effectData);
    const size_t channels = size_t(std::max(inChannels, 1));
    const uint32_t flags = fader.flags.load(std::memory_order_relaxed);
    const float target = fader.targetGain.load(std::memory_order_relaxed);
    // The gain ramps across the block so that a new target does not click, and the length test
    // guards the division below. From 0.5 to 0.25 over 4 frames the step is -0.0625, the frames
    // get 0.5, 0.4375, 0.375 and 0.3125, and the next block starts at 0.25.
    if ((flags & kMixerFaderAppliesGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        const float step = (target - fader.currentGain) / float(length);
        for (unsigned int k = 0; k < length; ++k)
        {
            const float gain = fader.currentGain + float(k) * step;
            for (size_t c = 0; c < channels; ++c)
                output[k * channels + c] = input[k * channels + c] * gain;
        }
        fader.currentGain += float(length) * step;
    }
    else if (input != output)
        std::memcpy(output, input, size_t(length) * channels * sizeof(float));
    // Measures the output, so the gain above is already included. The level is a smoothed square
    // of the loudest channel's sample, which means a suspend threshold compared with it is a power
    // and not an amplitude. The tiny constant keeps the level from decaying into denormal numbers.
    if ((flags & kMixerFaderDetectsLevel) != 0)
    {
        float level = fader.suspendLevel.load(std::memory_order_relaxed);
        for (unsigned int k = 0; k < length; ++k)
        {
            float peak = 0.0f;
            for (size_t c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(output[k * channels + c]));
            level += (peak * peak - level) * fader.levelCoefficient + 1e-16f;
        }
        fader.suspendLevel.store(level, std::memory_order_relaxed);
    }
    // Counts down in frames and stops exactly at 0, the value Update waits for before it suspends.
    // From 48000 with blocks of 1024 frames that takes 47 blocks. The -1 that Update stores on
    // suspending is below 1 and stays untouched.
    const int32_t countdown = fader.suspendCountdown.load(std::memory_order_relaxed);
    if (countdown >= 1)
        fader.suspendCountdown.store(std::max<int32_t>(0, countdown - int32_t(length)), std::memory_order_relaxed);
    return 0;
}

// Both limits count interleaved floats, not frames: a block of 1024 frames in 2 channels asks for
// 2048. A buffer sized for fewer channels than the block carries shortens the mix instead of being
// overrun.
size_t MixerSideChainCount(size_t available, unsigned int length, int channels)
{
    return std::min(available, size_t(length) * size_t(std::max(channels, 0)));
}

// Passes the input through and adds what sends have put into the shared buffer. Without a buffer
// it is a plain copy.
int MixerReceiveProcess(EffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    const auto& effect = *static_cast<AudioMixerEffectState*>(state->effectData);
    const size_t count = size_t(length) * size_t(std::max(inChannels, 0));
    if (input != output)
        std::memcpy(output, input, count * sizeof(float));
    if (const float* chain = state->sideChainBuffer)
    {
        const size_t used = MixerSideChainCount(effect.sideChainLength, length, inChannels);
        for (size_t k = 0; k < used; ++k)
            output[k] += chain[k];
    }
    return 0;
}

// The group's own signal leaves unchanged; a copy scaled by the wet level is added to the buffer
// borrowed from the target effect. Adding rather than storing lets several sends feed one target.
int MixerSendProcess(EffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    const auto& effect = *static_cast<AudioMixerEffectState*>(state->effectData);
    const size_t count = size_t(length) * size_t(std::max(inChannels, 0));
    if (input != output)
        std::memcpy(output, input, count * sizeof(float));
    if (float* chain = state->sideChainBuffer)
    {
        const float level = effect.wetLevel.load(std::memory_order_relaxed);
        const size_t used = MixerSideChainCount(effect.sideChainLength, length, inChannels);
        for (size_t k = 0; k < used; ++k)
            chain[k] += level * input[k];
    }
    return 0;
}

// On entry effectData is the mixer's effect state, handed in by MakeDuckVolumeUnit. The buffer
// length has to be taken from it before the pointer is replaced, since the process function finds
// just the duck state there. The new state belongs to the unit until DuckVolumeRelease.
int DuckVolumeCreate(EffectState* state)
{
    auto* duck = new DuckVolumeState();
    if (const auto* effect = static_cast<const AudioMixerEffectState*>(state->effectData))
        duck->sideChainLength = effect->sideChainLength;
    state->effectData = duck;
    return 0;
}

int DuckVolumeRelease(EffectState* state)
{
    delete static_cast<DuckVolumeState*>(state->effectData);
    state->effectData = nullptr;
    return 0;
}

// The index is a position in the pointer table below, which must keep the order of the definitions
// in MakeDuckVolumeUnit. An unknown index is ignored and still reports success, and the value is
// stored without being clamped to the declared range.
int DuckVolumeSetParameter(EffectState* state, int index, float value)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck == nullptr || index < 0 || index > 6)
        return 0;
    float* parameters[] = {&duck->threshold, &duck->ratio, &duck->attackTime, &duck->releaseTime, &duck->makeUpGain, &duck->knee, &duck->sidechainMix};
    *parameters[index] = value;
    return 0;
}

// Gives the per-sample factor that leaves about 1% of a step after the given time. The channel
// count is part of the product because the envelope advances once per interleaved sample: 2
// channels, 0.1 s and 48000 Hz make 9600 steps and a factor near 0.00048. A time of zero yields 1,
// so the envelope follows at once.
float DuckVolumeCoefficient(int channels, float time, float rate)
{
    const float product = float(channels) * time * rate;
    return product <= 0.0f ? 1.0f : 1.0f - std::pow(0.00999999f, 1.0f / product);
}

int DuckVolumeProcess(EffectState* state, float* input, float* output, unsigned int length, int inChannels, int)
{
    auto& duck = *static_cast<DuckVolumeState*>(state->effectData);
    const int channels = std::max(inChannels, 1);
    const float rate = float(state->sampleRate);
    const float attack = DuckVolumeCoefficient(channels, duck.attackTime, rate);
    const float release = DuckVolumeCoefficient(channels, duck.releaseTime, rate);
    const float makeUp = std::pow(10.0f, duck.makeUpGain / 20.0f);
    // The envelope is a power, hence the division by 10 where the make-up gain, an amplitude,
    // divides by 20. The negated threshold turns the product with the envelope into a level
    // relative to the threshold: at -10 dB the factor is 10, and an envelope of 0.1 gives exactly
    // 1.
    const float threshold = std::pow(10.0f, -duck.threshold / 10.0f);
    const float kneeLow = std::pow(10.0f, -duck.knee / 10.0f), kneeHigh = std::pow(10.0f, duck.knee / 10.0f);
    // Exponent of the gain above the knee; the half converts power to amplitude. A ratio of 2
    // gives -0.25, so a level 10 dB over the threshold (q = 10) is scaled by 10^-0.25, about 0.56,
    // which is 5 dB less.
    const float r = (1.0f / duck.ratio - 1.0f) * 0.5f;
    // Scaled so that the quadratic curve meets the straight part at the upper knee edge. With knee
    // 10 and r = -0.25 the scale is -0.000625; at the edge w is 20, and -0.000625 * 400 is again
    // -0.25. A knee of 0 divides by 1 instead, and both edges then fall on 1, so the curve is not
    // used.
    const float kneeScale = r * 0.025f / (duck.knee > 0.0f ? duck.knee : 1.0f);
    const size_t count = size_t(length) * size_t(channels);
    // A missing or short side-chain buffer reads as silence.
    const size_t chained = state->sideChainBuffer != nullptr ? std::min(count, duck.sideChainLength) : 0;
    for (size_t k = 0; k < count; ++k)
    {
        // Read before output[k] is written, so processing in place works.
        const float x = input[k];
        const float c = k < chained ? state->sideChainBuffer[k] : 0.0f;
        // A mix of 0 detects from the effect's own input, 1 from the side chain alone, and values
        // between blend the two signals before squaring.
        const float d = x + (c - x) * duck.sidechainMix;
        const float p = d * d + 1e-11f;
        // A rising level uses the attack factor and a falling one the release factor. One envelope
        // runs through the interleaved samples of the channels, so they share one detector and are
        // ducked together.
        duck.envelope += (p - duck.envelope) * (p > duck.envelope ? attack : release) + 1e-16f;
        const float q = threshold * duck.envelope;
        float gain;
        if (q < kneeLow)
            gain = makeUp;
        else if (q >= kneeHigh)
            gain = makeUp * std::pow(q, r);
        else
        {
            // Distance in dB from the lower knee edge: 0 there, where the gain equals the make-up
            // gain and joins the branch below the knee, and twice the knee at the upper edge.
            const float w = 10.0f * std::log10(q) + duck.knee;
            gain = makeUp * std::pow(10.0f, kneeScale * w * w);
        }
        duck.gain = gain;
        output[k] = x * gain;
    }
    return 0;
}

EffectParameterDefinition DuckVolumeParameter(const char* name, const char* unit, const char* description, float min, float max, float value)
{
    EffectParameterDefinition parameter;
    std::memset(&parameter, 0, sizeof(parameter));
    std::strncpy(parameter.name, name, sizeof(parameter.name) - 1);
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit) - 1);
    // Keeps the pointer, unlike the copied name and unit, so the text must outlive the definition.
    // The callers here pass string literals.
    parameter.description = description;
    parameter.min = min;
    parameter.max = max;
    parameter.defaultValue = value;
    return parameter;
}

// Each engine unit is made from a definition built for it and let go again;
// the unit keeps the description alive.
AudioKit::DSP* InstantiateEngineUnit(const EffectDefinition& definition, AudioKit::System& system, void* data, float* sideChain)
{
    EffectDefinitionEntry entry(definition, false);
    return Instantiate(entry, system, data, sideChain);
}

// The order of the table is the parameter numbering: DuckVolumeSetParameter stores by it, and
// Update sends an effect's values by their place in its index list. The table lives on this stack
// frame, which is still in place while the unit is instantiated.
AudioKit::DSP* MakeDuckVolumeUnit(AudioKit::System& system, void* data, float* sideChain)
{
    EffectParameterDefinition parameters[7] = {
        DuckVolumeParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f),
        DuckVolumeParameter("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f),
        DuckVolumeParameter("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f),
        DuckVolumeParameter("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f),
        DuckVolumeParameter("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f),
        DuckVolumeParameter("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f),
        DuckVolumeParameter("Sidechain Mix", "%",
                            "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f),
    };
    EffectDefinition definition = MixerEngineDefinition("Duck Volume", kEffectDefinitionSideChainTarget);
    definition.parameterCount = 7;
    definition.parameterDefinitions = parameters;
    definition.create = &DuckVolumeCreate;
    definition.release = &DuckVolumeRelease;
    definition.process = &DuckVolumeProcess;
    definition.setFloatParameter = &DuckVolumeSetParameter;
    return InstantiateEngineUnit(definition, system, data, sideChain);
}

// Sets no create or release callback, so the process function works directly on the state passed
// as data. The mixer keeps ownership of that state and must hold it until the unit is released.
AudioKit::DSP* MakeMixerEngineUnit(const char* name, uint64_t flags, int (*process)(EffectState*, float*, float*, unsigned int, int, int),
                                   AudioKit::System& system, void* data, float* sideChain)
{
    EffectDefinition definition = MixerEngineDefinition(name, flags);
    definition.process = process;
    return InstantiateEngineUnit(definition, system, data, sideChain);
}

// Types from 1000 up are plug-ins, and zero or negative ones are the engine's own kinds.
bool IsKitEffectType(int32_t type)
{
    return type >= 1 && type <= 999;
}

// The kit unit an effect type asks for: its own number, the summing unit for
// the engine's pass-through kinds (type 0 included).
int32_t KitTypeOfEffect(int32_t type)
{
    return IsKitEffectType(type) ? type : 1;
}
} // namespace

// Splits x into a whole power of two and a fraction that a quadratic approximates. The quadratic
// is 1 at fraction 0 and practically 2 at 1, so whole steps join without a jump. For -1.5 the
// parts are -2 and 0.5, giving 1.4206 * 0.25 = 0.355, where the exact value is 0.354.
float MixerFastPow2(float x)
{
    // Also bounded above, and a value that is not a number is silence: the
    // integer part must fit the exponent.
    x = std::isnan(x) ? -127.0f : std::clamp(x, -127.0f, 127.0f);
    const float n = std::floor(x);
    const float f = x - n;
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * std::ldexp(1.0f, int(n));
}

// Reads the exponent from the float's bits and approximates the rest with a cubic over the
// mantissa. For 3 the exponent is 1 and m is 0.5, giving 1.5852 against an exact 1.5850. The
// argument must be positive, as the sign bit is dropped; zero comes out as -127.
float MixerFastLog2(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = float(int((bits >> 23) & 0xFF) - 127);
    const float m = std::bit_cast<float>((bits & 0x7FFFFFu) | 0x3F800000u) - 1.0f;
    return exponent + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f);
}

// Finds the one-pole factor with which a follower covers the given fraction of a step in that many
// samples, by taking the samples-th root of what remains. A fraction of 0.99 over 14400 samples
// gives about 0.0003. With no samples the factor is 1 and the follower jumps.
float MixerSmoothingCoefficient(float fraction, float samples)
{
    if (samples <= 0.0f)
        return 1.0f;
    return 1.0f - MixerFastPow2(std::max(MixerFastLog2(1.0f - fraction) / samples, -127.0f));
}

float MixerDecibelsToGain(float decibels)
{
    return !(decibels > -80.0f) ? 0.0f : MixerFastPow2(3.322996f * decibels / 20.0f);
}

// AudioMixerConstant cannot be copied, so the runtime works on the caller's constant, which must
// outlive it.
AudioMixerRuntime::AudioMixerRuntime(const AudioMixerConstant& constant, kinemo::memory::Allocator& allocator)
    : m_Constant(constant), m_Allocator(allocator), m_GroupChannelGroups(allocator), m_GroupInputs(allocator), m_VUFaders(allocator),
      m_SourceValues(allocator), m_CurrentValues(allocator), m_AppliedValues(allocator), m_Changed(allocator),
      m_ExposedOverrides(allocator), m_MutedGroups(allocator), m_SideChainBuffers(allocator)
{
}

// Frees just the state arrays. Kit objects are not released here, so a runtime has to end through
// Destroy, which does that first. The group vector supplies the count of both fader arrays and
// must therefore keep the size Create gave it.
AudioMixerRuntime::~AudioMixerRuntime()
{
    m_Allocator.Destroy(m_EmbeddedFaderStates, m_GroupChannelGroups.size());
    m_Allocator.Destroy(m_VUFaderStates, m_GroupChannelGroups.size());
    m_Allocator.Destroy(m_Effects, m_EffectCount);
}

// The type selects a name from the constant's list, 1000 being the first, and the first registered
// definition of that name wins. Returns null when none matches.
EffectDefinitionEntry* AudioMixerRuntime::FindPluginEffectDefinition(const AudioMixerConstant& constant, int32_t type)
{
    const std::string name = constant.GetPluginEffectName(type);
    int count = 0;
    EffectDefinitionEntry** entries = GetEffectDefinitions(&count);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(entries[i]->GetDefinition().name, name.c_str(), sizeof(EffectDefinition::name)) == 0)
            return entries[i];
    return nullptr;
}

// Reads group 0 and snapshot 0 without a test and follows parent, group and value indices as
// stored, so the constant must contain both and have its indices in range. Returns null when a
// channel group cannot be made; a failed effect or fader just leaves its slot null.
AudioMixerRuntime* AudioMixerRuntime::Create(const AudioMixerConstant& constant, AudioKit::System& system,
                                             kinemo::memory::Allocator& allocator, int32_t startSnapshot, bool enableSuspend)
{
    const size_t numGroups = constant.numGroups, numEffects = constant.numEffects;
    const int32_t lastSnapshot = int32_t(constant.numSnapshots) - 1;
    // With 3 snapshots a request for 5 starts at 2; a negative request starts at 0.
    const int32_t start = startSnapshot >= 0 ? std::min(startSnapshot, lastSnapshot) : 0;
    AudioMixerRuntime* made =
        new (allocator.Allocate(sizeof(AudioMixerRuntime), alignof(AudioMixerRuntime))) AudioMixerRuntime(constant, allocator);
    AudioMixerRuntime& r = *made;
    r.m_ValueCount = constant.GetValueCount();
    // The null entries matter if Create stops halfway: Destroy then skips the objects that were
    // not made.
    r.m_GroupChannelGroups.assign(numGroups, nullptr);
    r.m_GroupInputs.assign(numGroups, nullptr);
    r.m_VUFaders.assign(numGroups, nullptr);
    r.m_EmbeddedFaderStates = allocator.Construct<AudioMixerFaderState>(numGroups);
    r.m_VUFaderStates = allocator.Construct<AudioMixerFaderState>(numGroups);
    r.m_Effects = allocator.Construct<AudioMixerEffectState>(numEffects);
    r.m_EffectCount = numEffects;
    r.m_MutedGroups.assign(numGroups, 0);

    // GetGroupChannelGroup hands this group out in place of a muted one. It is also the master's
    // first parent, until AttachOutput adds the master elsewhere.
    MixerCheck(system.createChannelGroup("MuteGroup", &r.m_MuteGroup), __LINE__);
    if (r.m_MuteGroup != nullptr)
        MixerCheck(r.m_MuteGroup->setMute(true), __LINE__);
    int rate = 48000, channels = 8;
    if (system.getSoftwareFormat(&rate, &channels) != AudioKit::kOK)
    {
        rate = 48000;
        channels = 8;
    }
    unsigned int blockLength = 0;
    int blockCount = 0;
    // A failed query leaves the block length 0. The side-chain buffers then have no samples, and
    // sends, receives and ducking treat them as silence.
    if (system.getDSPBufferSize(&blockLength, &blockCount) != AudioKit::kOK)
        blockLength = 0;
    r.m_SampleRate = rate;
    // Counts floats for a whole block: 1024 frames at 8 channels make 8192.
    r.m_FrameLength = size_t(blockLength) * size_t(std::max(channels, 0));
    const float embeddedCoefficient = MixerSmoothingCoefficient(0.99f, 0.3f * float(rate));

    for (size_t i = 0; i < numGroups; ++i)
    {
        // Each group starts with its VU fader as the one that applies volume. MakeEffectUnit moves
        // that duty to the embedded fader for groups that have one.
        r.m_VUFaderStates[i].flags.store(kMixerFaderAppliesGain);
        r.m_EmbeddedFaderStates[i].levelCoefficient = embeddedCoefficient;
        // The master's level decides suspension, so its detector follows the
        // same 0.3-second smoothing as the embedded faders.
        r.m_VUFaderStates[i].levelCoefficient = embeddedCoefficient;
        const std::string name = constant.GetGroupName(uint32_t(i));
        MixerCheck(system.createChannelGroup(name.c_str(), &r.m_GroupChannelGroups[i]), __LINE__);
        if (r.m_GroupChannelGroups[i] == nullptr)
        {
            // What was made so far goes back to the kit.
            Destroy(made, constant, system, allocator);
            return nullptr;
        }
        // Voices and child groups join one summing unit, so the first effect
        // has one input and its dry path carries everything.
        MixerCheck(system.createDSPByType(AudioKit::DSPType::kMixer, &r.m_GroupInputs[i]), __LINE__);
        if (r.m_GroupInputs[i] != nullptr)
            MixerCheck(r.m_GroupChannelGroups[i]->addDSP(r.m_GroupInputs[i]), __LINE__);
    }
    if (r.m_MuteGroup != nullptr)
        MixerCheck(r.m_MuteGroup->addGroup(r.m_GroupChannelGroups[0]), __LINE__);
    // Runs after the groups exist, so a parent may stand later in the list than its child. Group 0
    // is the master, and its parent index is not read.
    for (size_t i = 1; i < numGroups; ++i)
        MixerCheck(r.m_GroupChannelGroups[size_t(constant.groups[i].parentConstantIndex)]->addGroup(r.m_GroupChannelGroups[i]), __LINE__);

    // Side-chain buffers: a stored count beyond the effects that own one
    // would only allocate memory nobody reads.
    std::vector<EffectDefinitionEntry*> plugins(numEffects, nullptr);
    std::vector<uint8_t> owns(numEffects, 0);
    size_t owners = 0;
    for (size_t e = 0; e < numEffects; ++e)
    {
        const int32_t type = constant.effects[e].type;
        if (type >= 1000)
            plugins[e] = FindPluginEffectDefinition(constant, type);
        // Plug-ins are looked up beforehand because their definition's flags tell whether they
        // need a buffer.
        owns[e] = MixerEffectTypeOwnsSideChain(type) ||
                  (plugins[e] != nullptr && (plugins[e]->GetDefinition().flags & kEffectDefinitionSideChainTarget) != 0);
        owners += owns[e];
    }
    const size_t buffers = std::min<size_t>(constant.numSideChainBuffers, owners);
    r.m_SideChainBuffers.assign(buffers * r.m_FrameLength, 0.0f);
    size_t nextBuffer = 0;
    // Hands out slices of one array in effect order, and effects beyond the count keep none. This
    // must finish before any unit is made, since a send may target an effect that comes later in
    // the list. The slices are raw pointers, so the array must not be resized afterwards.
    for (size_t e = 0; e < numEffects; ++e)
        if (owns[e] && nextBuffer < buffers)
        {
            r.m_Effects[e].sideChainBuffer = r.m_SideChainBuffers.data() + nextBuffer++ * r.m_FrameLength;
            r.m_Effects[e].sideChainLength = r.m_FrameLength;
        }

    for (size_t e = 0; e < numEffects; ++e)
        r.MakeEffectUnit(uint32_t(e), system);

    // Has to follow the effect units, because making an embedded fader clears the flag tested
    // here. A group so equipped gets no VU fader, which would apply the volume a second time.
    for (size_t i = 0; i < numGroups; ++i)
    {
        if ((r.m_VUFaderStates[i].flags.load() & kMixerFaderAppliesGain) == 0)
            continue;
        r.m_VUFaders[i] = MakeMixerEngineUnit("VUFader", 0, &MixerFaderProcess, system, &r.m_VUFaderStates[i], nullptr);
        if (r.m_VUFaders[i] == nullptr)
            continue;
        MixerCheck(r.m_VUFaders[i]->setBypass(true), __LINE__);
        MixerCheck(r.m_GroupChannelGroups[i]->addDSP(r.m_VUFaders[i]), __LINE__);
    }

    // Lays a dry connection around each effect that has a wet mix level, from its input straight
    // to its output, so Update can blend the two paths. It needs the finished chain, where the
    // neighbours are known. Types below -2 are left out; a send, for one, applies its wet level in
    // its own process function.
    for (size_t e = 0; e < numEffects; ++e)
    {
        AudioMixerEffectState& effect = r.m_Effects[e];
        const EffectConstant& description = constant.effects[e];
        effect.wetConnection = effect.dryConnection = nullptr;
        // A unit without a wet mix index keeps this level of 1, so such a send passes its full
        // signal.
        effect.wetLevel.store(effect.dsp != nullptr ? 1.0f : 0.0f);
        if (description.type < -2 || effect.dsp == nullptr || description.wetMixLevelIndex == kMixerNoIndex)
            continue;
        AudioKit::DSP* input = nullptr;
        AudioKit::DSP* output = nullptr;
        MixerCheck(effect.dsp->getInput(0, &input), __LINE__);
        MixerCheck(effect.dsp->getOutput(0, &output, &effect.wetConnection), __LINE__);
        if (input != nullptr && output != nullptr)
            MixerCheck(output->addInput(input, &effect.dryConnection), __LINE__);
    }

    // The source is snapshot 0 whatever the start is. Progress is already 1, so the first Update
    // lands on the start snapshot without a blend.
    r.m_TargetSnapshot = start;
    r.m_SourceValues.assign(constant.snapshots[0].Values().begin(), constant.snapshots[0].Values().end());
    r.m_CurrentValues.assign(r.m_ValueCount, 0.0f);
    r.m_AppliedValues.assign(r.m_ValueCount, kMixerUnset);
    r.m_Changed.assign(r.m_ValueCount, 0);
    r.m_ExposedOverrides.assign(constant.numExposedParameters, kMixerUnset);
    r.m_TransitionProgress = 1.0f;
    r.m_TransitionDuration = 0.0f;

    // The bypass set while the chain was being built is lifted once the connections are in place.
    for (size_t e = 0; e < numEffects; ++e)
        if (r.m_Effects[e].dsp != nullptr)
            MixerCheck(r.m_Effects[e].dsp->setBypass(false), __LINE__);
    for (AudioKit::DSP* fader : r.m_VUFaders)
        if (fader != nullptr)
            MixerCheck(fader->setBypass(false), __LINE__);
    if (enableSuspend)
        r.m_VUFaderStates[0].flags.fetch_or(kMixerFaderDetectsLevel);
    // No time passes, but every finite value differs from the unset mark and is sent to the units.
    // The high threshold lets ordinary levels pass the suspend test, so a master that detects its
    // level can be suspended at once when nothing plays and its countdown is 0.
    r.Update(system, 0.0f, 10000.0f);
    return made;
}

// On failure effect.dsp stays null, which the loops in Create and Update test before using the
// unit. The side-chain buffers must have been handed out before the call.
void AudioMixerRuntime::MakeEffectUnit(uint32_t index, AudioKit::System& system)
{
    const EffectConstant& description = m_Constant.effects[index];
    AudioMixerEffectState& effect = m_Effects[index];
    AudioKit::ChannelGroup* group = m_GroupChannelGroups[description.groupConstantIndex];
    const int32_t type = description.type;
    int32_t askedKitType = KitTypeOfEffect(type);
    // Cleared where a missing unit is either reported by its own message or accepted silently, so
    // the general message at the end does not follow.
    bool reportFailure = true;
    // Engine units join the chain bypassed, so they do not process until Create has finished the
    // wiring.
    auto addBypassed = [&](AudioKit::DSP* unit) {
        effect.dsp = unit;
        if (unit == nullptr)
            return;
        MixerCheck(unit->setBypass(true), __LINE__);
        MixerCheck(group->addDSP(unit), __LINE__);
    };
    if (type == -5)
        addBypassed(MakeDuckVolumeUnit(system, &effect, effect.sideChainBuffer));
    else if (type == -4)
        addBypassed(MakeMixerEngineUnit("Receive", kEffectDefinitionSideChainTarget, &MixerReceiveProcess, system, &effect, effect.sideChainBuffer));
    else if (type == -3)
    {
        reportFailure = false;
        const uint32_t target = description.sendTargetEffectIndex;
        // A send owns no buffer; it borrows the one of its target. Without a target, or with one
        // that has no buffer, no unit is made and nothing is reported.
        if (target != kMixerNoIndex && target < m_Constant.numEffects && m_Effects[target].sideChainBuffer != nullptr)
        {
            effect.sideChainBuffer = m_Effects[target].sideChainBuffer;
            effect.sideChainLength = m_Effects[target].sideChainLength;
            addBypassed(MakeMixerEngineUnit("Send", 0, &MixerSendProcess, system, &effect, effect.sideChainBuffer));
            reportFailure = true;
        }
    }
    else if (type == -2)
    {
        // The state belongs to the group, not the effect, so Update can reach it by group index.
        // Swapping the two flags keeps exactly one of the group's faders applying its volume.
        AudioMixerFaderState& fader = m_EmbeddedFaderStates[description.groupConstantIndex];
        addBypassed(MakeMixerEngineUnit("EmbeddedFader", 0, &MixerFaderProcess, system, &fader, nullptr));
        fader.flags.fetch_or(kMixerFaderAppliesGain);
        m_VUFaderStates[description.groupConstantIndex].flags.fetch_and(~uint32_t(kMixerFaderAppliesGain));
    }
    else if (type >= 1000)
    {
        reportFailure = false;
        askedKitType = 0;
        const std::string name = m_Constant.GetPluginEffectName(type);
        EffectDefinitionEntry* entry = FindPluginEffectDefinition(m_Constant, type);
        if (entry == nullptr)
            ErrorString(FormatString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries "
                                     "and that the importer settings are set up correctly.",
                                     name.c_str())
                            .c_str());
        else
        {
            effect.dsp = Instantiate(*entry, system, nullptr, effect.sideChainBuffer);
            if (effect.dsp != nullptr)
                MixerCheck(group->addDSP(effect.dsp), __LINE__);
            else
            {
                // A found plug-in that would not start is also a unit the
                // platform could not make.
                reportFailure = true;
                ErrorString(FormatString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                                         "libraries and that the importer settings are set up correctly.",
                                         entry->GetDefinition().name)
                                .c_str());
            }
        }
    }
    else
    {
        AudioKit::DSP* unit = nullptr;
        // Types from 1 to 999 ask for the kit unit of that number. What remains, such as 0 or -1,
        // gets unit 1, which KitTypeOfEffect chooses as a pass-through.
        int result = system.createDSPByType(AudioKit::DSPType(askedKitType), &unit);
        if (result != AudioKit::kOK || unit == nullptr)
            ErrorString("Could not initialise internal audio effect");
        else
        {
            effect.dsp = unit;
            MixerCheck(group->addDSP(unit), __LINE__);
        }
    }
    if (effect.dsp == nullptr && reportFailure)
        ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n",
                                 askedKitType)
                        .c_str());
}

// Also cleans up after a Create that stopped early, so null slots are passed over. The constant
// and allocator must be those given to Create. The kit gets one update between the last release
// and the freeing of the states that the units' process functions read.
void AudioMixerRuntime::Destroy(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, AudioKit::System& system,
                                kinemo::memory::Allocator& allocator)
{
    if (runtime == nullptr)
        return;
    AudioMixerRuntime& r = *runtime;
    for (size_t e = 0; e < std::min<size_t>(constant.numEffects, r.m_EffectCount); ++e)
        if (r.m_Effects[e].dsp != nullptr)
        {
            MixerCheck(r.m_Effects[e].dsp->release(), __LINE__);
            r.m_Effects[e].dsp = nullptr;
        }
    for (size_t i = r.m_GroupChannelGroups.size(); i-- > 0;)
    {
        if (r.m_VUFaders[i] != nullptr)
            MixerCheck(r.m_VUFaders[i]->release(), __LINE__);
        if (r.m_GroupInputs[i] != nullptr)
            MixerCheck(r.m_GroupInputs[i]->release(), __LINE__);
        if (r.m_GroupChannelGroups[i] != nullptr)
            MixerCheck(r.m_GroupChannelGroups[i]->release(), __LINE__);
    }
    if (r.m_MuteGroup != nullptr)
        MixerCheck(r.m_MuteGroup->release(), __LINE__);
    system.update();
    runtime->~AudioMixerRuntime();
    allocator.Deallocate(runtime);
}

// Kit and plug-in effects, and type 0, follow the effect's flag, the group's flag and a zero wet
// level. A send is bypassed just for a zero level; with its flag set and a level of 0.5 it keeps
// running. Other negative types are not bypassed, so a fader goes on carrying its group's volume.
bool AudioMixerRuntime::IsBypassed(uint32_t index, float wetLevel) const
{
    const EffectConstant& effect = m_Constant.effects[index];
    const bool wanted = wetLevel == 0.0f || m_Constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    return wanted && (effect.type >= 0 || (effect.type == -3 && wetLevel == 0.0f));
}

// Asks for the current state first, so the kit is not told what it already has. The unit must not
// be null; both callers test that.
void AudioMixerRuntime::ApplyBypass(uint32_t index, float wetLevel)
{
    AudioKit::DSP* dsp = m_Effects[index].dsp;
    const bool bypassed = IsBypassed(index, wetLevel);
    bool current = false;
    if (dsp->getBypass(&current) == AudioKit::kOK && current != bypassed)
        MixerCheck(dsp->setBypass(bypassed), __LINE__);
}

// Covers effects without a wet mix index too, which Update does not reach because it applies the
// bypass just when a wet level changes.
void AudioMixerRuntime::ApplyEffectBypass()
{
    for (size_t e = 0; e < m_Constant.numEffects; ++e)
        if (m_Effects[e].dsp != nullptr)
            ApplyBypass(uint32_t(e), m_Effects[e].wetLevel.load(std::memory_order_relaxed));
}

void AudioMixerRuntime::Update(AudioKit::System& system, float deltaTime, float suspendThreshold)
{
    // Progress is a fraction of the duration: 0.02 s of a 0.5 s transition adds 0.04. A duration
    // of 0 or less finishes at once, and the clamp below keeps a long frame from overshooting the
    // target.
    if (m_TransitionDuration > 0.0f)
        m_TransitionProgress += deltaTime / m_TransitionDuration;
    else
        m_TransitionProgress = 1.0f;
    m_TransitionProgress = std::min(m_TransitionProgress, 1.0f);
    const float t = m_TransitionProgress;
    const SnapshotConstant& target = m_Constant.snapshots[size_t(m_TargetSnapshot)];
    // The lists read once: each offset pointer turned into an address.
    const MixerSpan<float> targetValues = target.Values();
    const MixerSpan<uint32_t> transitionIndices = target.TransitionIndices(), transitionTypes = target.TransitionTypes();
    // Blends the whole vector linearly first; the listed transitions then overwrite their own
    // positions.
    for (size_t i = 0; i < m_ValueCount; ++i)
    {
        const float a = m_SourceValues[i], b = targetValues[i];
        m_CurrentValues[i] = a == b ? b : a + t * (b - a);
    }
    // Shapes the blend per listed value. Going from 0 to 1 at t = 0.25, types 0 to 5 give 0.25,
    // 0.15625, 0.0625, 0.5, 1 and 0: linear, smoothstep, square, square root, jump at the start
    // and jump at the end. An unknown type yields 0 when the two ends differ.
    for (size_t k = 0; k < transitionIndices.size(); ++k)
    {
        const uint32_t i = transitionIndices[k];
        const float a = m_SourceValues[i], b = targetValues[i];
        float value;
        if (a == b)
            value = b;
        else
            switch (transitionTypes[k])
            {
            case 0: value = a + t * (b - a); break;
            case 1:
            {
                const float v = std::max(t, 0.0f);
                value = a + (3.0f * v * v - 2.0f * v * v * v) * (b - a);
                break;
            }
            case 2: value = a + t * t * (b - a); break;
            case 3: value = a + std::sqrt(t) * (b - a); break;
            case 4: value = t > 1e-9f ? b : a; break;
            case 5: value = t < 1.0f ? a : b; break;
            default: value = 0.0f; break;
            }
        m_CurrentValues[i] = value;
    }
    const MixerSpan<uint32_t> exposedIndices = m_Constant.ExposedParameterIndices();
    // Written after the blend so an override wins over the snapshot. It also becomes part of the
    // current values, from which the next transition starts.
    for (size_t k = 0; k < m_ExposedOverrides.size(); ++k)
        if (m_ExposedOverrides[k] != kMixerUnset)
            m_CurrentValues[exposedIndices[k]] = m_ExposedOverrides[k];
    for (size_t i = 0; i < m_ValueCount; ++i)
        m_Changed[i] = m_CurrentValues[i] != m_AppliedValues[i];

    const MixerSpan<GroupConstant> groups = m_Constant.Groups();
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const GroupConstant& group = groups[g];
        if (m_Changed[group.volumeIndex])
        {
            // The ramping fader carries the group's volume; a second gain on
            // the channel group would apply it twice.
            const float gain = MixerDecibelsToGain(m_CurrentValues[group.volumeIndex]);
            // Both faders are visited, but the flag lets just the one in charge take the new
            // target. The process function then ramps to it.
            for (AudioMixerFaderState* fader : {&m_VUFaderStates[g], &m_EmbeddedFaderStates[g]})
                if ((fader->flags.load(std::memory_order_relaxed) & kMixerFaderAppliesGain) != 0)
                    fader->targetGain.store(gain, std::memory_order_relaxed);
        }
        if (m_Changed[group.pitchIndex])
            m_GroupChannelGroups[g]->setPitch(m_CurrentValues[group.pitchIndex]);
    }

    const MixerSpan<EffectConstant> effects = m_Constant.Effects();
    for (size_t e = 0; e < effects.size(); ++e)
    {
        const EffectConstant& description = effects[e];
        AudioMixerEffectState& effect = m_Effects[e];
        if (effect.dsp == nullptr)
            continue;
        // The two paths add up to one: a wet gain of 0.25 leaves 0.75 on the dry connection. An
        // effect without the connections just has its level stored, which is where a send reads
        // it.
        if (description.wetMixLevelIndex != kMixerNoIndex && m_Changed[description.wetMixLevelIndex])
        {
            const float w = MixerDecibelsToGain(m_CurrentValues[description.wetMixLevelIndex]);
            effect.wetLevel.store(w, std::memory_order_relaxed);
            if (effect.wetConnection != nullptr)
            {
                MixerCheck(effect.wetConnection->setMix(w), __LINE__);
                if (effect.dryConnection != nullptr)
                    MixerCheck(effect.dryConnection->setMix(1.0f - w), __LINE__);
            }
            ApplyBypass(uint32_t(e), w);
        }
        const MixerSpan<uint32_t> parameters = description.ParameterIndices();
        for (size_t p = 0; p < parameters.size(); ++p)
        {
            // Two numberings meet here: p is the parameter's number in the unit, index its place
            // in the value vector.
            const uint32_t index = parameters[p];
            if (m_Changed[index])
                MixerCheck(effect.dsp->setParameter(int(p), m_CurrentValues[index]), __LINE__);
        }
    }
    // Comes after the pushes, since the change flags were taken against the old applied values. A
    // unit that refused a value is not tried again until that value changes.
    m_AppliedValues = m_CurrentValues;

    // A playing channel keeps the master awake and, while it is active, restarts the countdown.
    // Once nothing plays, suspension needs level detection, a level below the threshold and a
    // countdown that has run to 0, so effect tails can ring out.
    if (IsAnyChannelPlaying(m_GroupChannelGroups[0]))
        SetSuspended(false);
    else
    {
        AudioMixerFaderState& master = m_VUFaderStates[0];
        if ((master.flags.load(std::memory_order_relaxed) & kMixerFaderDetectsLevel) != 0 &&
            master.suspendLevel.load(std::memory_order_relaxed) < suspendThreshold && master.suspendCountdown.load(std::memory_order_relaxed) == 0)
        {
            // Storing -1 makes the test above fail from now on, so the suspend is requested once
            // until the countdown is started again.
            master.suspendCountdown.store(-1, std::memory_order_relaxed);
            SetSuspended(true);
        }
    }
    (void)system;
}

// An index out of range falls back to snapshot 0. A new target starts from the values reached so
// far, so changing over in mid-transition does not jump. Naming the current target again keeps the
// progress and changes just the duration of what remains.
void AudioMixerRuntime::SetTargetSnapshot(int32_t snapshot, float duration)
{
    if (snapshot < 0 || size_t(snapshot) >= m_Constant.numSnapshots)
        snapshot = 0;
    if (snapshot != m_TargetSnapshot)
    {
        m_SourceValues = m_CurrentValues;
        m_TransitionProgress = 0.0f;
        m_TargetSnapshot = snapshot;
    }
    m_TransitionDuration = duration;
}

// The value holds through snapshot changes until it is cleared, and reaches the units with the
// next Update. An index out of range is ignored.
void AudioMixerRuntime::SetExposedParameterValue(uint32_t exposedIndex, float value)
{
    if (exposedIndex < m_ExposedOverrides.size())
        m_ExposedOverrides[exposedIndex] = value;
}

// The next Update returns the parameter to the snapshot's blended value.
void AudioMixerRuntime::ClearExposedParameterValue(uint32_t exposedIndex)
{
    if (exposedIndex < m_ExposedOverrides.size())
        m_ExposedOverrides[exposedIndex] = kMixerUnset;
}

void AudioMixerRuntime::ClearAllExposedParameterValues()
{
    std::fill(m_ExposedOverrides.begin(), m_ExposedOverrides.end(), kMixerUnset);
}

// The answer reflects the mute state at the moment of the call, so a caller that keeps the pointer
// does not follow a later SetGroupMuted. An unknown identity gives null.
AudioKit::ChannelGroup* AudioMixerRuntime::GetGroupChannelGroup(const MixerGUID& id) const
{
    const uint32_t group = m_Constant.FindGroup(id);
    if (group == kMixerNoIndex)
        return nullptr;
    return m_MutedGroups[group] != 0 ? m_MuteGroup : m_GroupChannelGroups[group];
}

bool AudioMixerRuntime::AttachOutput(AudioKit::ChannelGroup* parent)
{
    AudioKit::ChannelGroup* master = m_GroupChannelGroups[0];
    if (parent == nullptr)
        return false;
    // Climbs from the new parent to the root and refuses if the master is on the way, as attaching
    // it below itself would close a loop. A failed parent query ends the climb, and the attachment
    // is still tried.
    for (AudioKit::ChannelGroup* above = parent; above != nullptr;)
    {
        if (above == master)
            return false;
        if (above->getParentGroup(&above) != AudioKit::kOK)
            break;
    }
    int result = parent->addGroup(master);
    MixerCheck(result, __LINE__);
    return result == AudioKit::kOK;
}

// Does not touch the channel group: the mute takes effect through GetGroupChannelGroup, and
// through a flag that effects with an effect state can read. The engine's negative types are
// skipped, and other flag bits are preserved.
void AudioMixerRuntime::SetGroupMuted(uint32_t group, bool muted)
{
    if (group >= m_MutedGroups.size())
        return;
    m_MutedGroups[group] = muted ? 1 : 0;
    for (size_t e = 0; e < m_Constant.numEffects; ++e)
    {
        const EffectConstant& description = m_Constant.effects[e];
        if (description.groupConstantIndex != group || description.type < 0)
            continue;
        if (EffectState* state = ::GetEffectState(m_Effects[e].dsp))
        {
            if (muted)
                state->flags |= kEffectStateMuted;
            else
                state->flags &= ~uint32_t(kEffectStateMuted);
        }
    }
}

// Searches the group's own channels, then its child groups recursively, and stops at the first
// that plays. A failed query counts as nothing playing.
bool AudioMixerRuntime::IsAnyChannelPlaying(AudioKit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    if (group->getNumChannels(&channels) == AudioKit::kOK)
        for (int i = 0; i < channels; ++i)
        {
            AudioKit::Channel* channel = nullptr;
            bool playing = false;
            if (group->getChannel(i, &channel) == AudioKit::kOK && channel->isPlaying(&playing) == AudioKit::kOK && playing)
                return true;
        }
    int groups = 0;
    if (group->getNumGroups(&groups) == AudioKit::kOK)
        for (int i = 0; i < groups; ++i)
        {
            AudioKit::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == AudioKit::kOK && IsAnyChannelPlaying(child))
                return true;
        }
    return false;
}

// Switches the DSP head of the master group, so the whole mixer sleeps or wakes together.
void AudioMixerRuntime::SetSuspended(bool suspended)
{
    AudioKit::DSP* head = nullptr;
    if (m_GroupChannelGroups[0]->getDSPHead(&head) != AudioKit::kOK || head == nullptr)
        return;
    bool active = false;
    if (head->getActive(&active) == AudioKit::kOK && active && !suspended)
    {
        AudioKit::System* system = nullptr;
        int rate = m_SampleRate, channels = 0;
        if (head->getSystemObject(&system) == AudioKit::kOK && system != nullptr)
            system->getSoftwareFormat(&rate, &channels);
        // The rate in frames is one second, so the mixer stays awake at least that long after the
        // last update that found a channel playing. The rate noted by Create serves when the kit's
        // system cannot be reached.
        m_VUFaderStates[0].suspendCountdown.store(rate, std::memory_order_relaxed);
    }
    MixerCheck(head->setActive(!suspended), __LINE__);
}

// If the head cannot be obtained or queried, the mixer counts as not suspended.
bool AudioMixerRuntime::IsSuspended() const
{
    AudioKit::DSP* head = nullptr;
    bool active = true;
    if (m_GroupChannelGroups[0]->getDSPHead(&head) == AudioKit::kOK && head != nullptr)
        head->getActive(&active);
    return !active;
}
