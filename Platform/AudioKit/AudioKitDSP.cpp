/*
 * Mixes the sound graph and runs its effects. System::Render pulls from a unit: it renders the
 * unit's inputs recursively, sums them by connection mix, then applies a voice's gains, a group's
 * volume or the unit's effect through DSP::Process. Units and connections form a graph without
 * cycles, which addInput keeps so and which both Render and DependsOn walk. Graph edits and
 * parameter changes take the System's recursive lock, which the mixer also holds while rendering.
 * Reverb zones make no sound themselves: UpdateReverb blends them into the parameters of one
 * shared reverb unit, fed by sends from the voices.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
constexpr float kDSPPi = 3.14159265358979f;

// RBJ biquad, direct form I, one history per output channel.
struct Biquad
{
    // With these defaults y equals the input, so a filter that was never designed passes sound
    // through unchanged.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1[kOutputChannels] = {}, x2[kOutputChannels] = {}, y1[kOutputChannels] = {}, y2[kOutputChannels] = {};

    void Design(bool highPass, float cutoff, float q, float rate)
    {
        // Keeps w inside (0, pi), so sin(w) and therefore alpha stay positive and the filter
        // stable. At a rate of 48000 the ceiling is 23520 Hz.
        cutoff = std::clamp(cutoff, 10.0f, rate * 0.49f);
        // alpha divides by q, so zero or a negative value must not get through.
        q = std::max(q, 0.1f);
        float w = 2.0f * kDSPPi * cutoff / rate;
        float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        // Every coefficient is divided by a0 here, which lets Run leave out that division for each
        // sample.
        float a0 = 1.0f + alpha;
        if (highPass)
        {
            b0 = (1.0f + cw) * 0.5f / a0;
            b1 = -(1.0f + cw) / a0;
        }
        else
        {
            // At zero frequency the low-pass gain is (b0 + b1 + b2) / (1 + a1 + a2) = 2(1 - cw) /
            // 2(1 - cw) = 1, while the high-pass numerator sums to 0. The two share b2 = b0 and
            // the same feedback terms.
            b0 = (1.0f - cw) * 0.5f / a0;
            b1 = (1.0f - cw) / a0;
        }
        b2 = b0;
        a1 = -2.0f * cw / a0;
        a2 = (1.0f - alpha) / a0;
    }

    void Run(float* samples, int frames)
    {
        // The history outlives the call, so consecutive blocks join without a click.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float& s = samples[i * kOutputChannels + c];
                float y = b0 * s + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
                // The older value is moved before the newer one replaces it, and the input is
                // saved in x1 before s is overwritten with the output.
                x2[c] = x1[c];
                x1[c] = s;
                y2[c] = y1[c];
                y1[c] = y;
                s = y;
            }
    }
};

// An effect's working buffer, in the kit's effect memory.
struct EffectBuffer : SampleBuffer
{
    // The tag passed to the allocator is what charges this memory to effects; otherwise it is a
    // plain SampleBuffer.
    EffectBuffer() : SampleBuffer(KitAllocator<float>(kMemoryDSPBuffer)) {}
};

// A ring of interleaved frames with one write position shared by the channels. For each frame the
// caller reads and writes every channel and then calls Advance once; advancing per channel would
// tear the channels apart. Resize must come first, since Read and Advance take a modulo by the
// frame count.
struct DelayLine
{
    EffectBuffer buffer;
    size_t write = 0;

    void Resize(size_t frames)
    {
        // Effects call this every block. Only a change of size clears the line, so the stored
        // sound survives from block to block.
        if (buffer.size() != frames * kOutputChannels)
        {
            buffer.assign(frames * kOutputChannels, 0.0f);
            write = 0;
        }
    }
    // `delay` frames back, fractional.
    float Read(float delay, int channel) const
    {
        size_t frames = buffer.size() / kOutputChannels;
        // Example with 100 frames, write = 2 and delay = 3.25: pos is -1.25, wraps to 98.75, and
        // the result is a quarter of frame 98 plus three quarters of frame 99.
        float pos = float(write) - delay;
        while (pos < 0.0f)
            pos += float(frames);
        size_t i0 = size_t(pos) % frames, i1 = (i0 + 1) % frames;
        float t = pos - std::floor(pos);
        return buffer[i0 * kOutputChannels + size_t(channel)] * (1.0f - t) + buffer[i1 * kOutputChannels + size_t(channel)] * t;
    }
    void Write(int channel, float value) { buffer[write * kOutputChannels + size_t(channel)] = value; }
    void Advance() { write = (write + 1) % (buffer.size() / kOutputChannels); }
};

float MillibelsToGain(float mb)
{
    // Millibels are hundredths of a decibel, so amplitude is 10^(mb / 2000): -600 gives about 0.5.
    // The floor of -10000 gives exactly 0 instead of a tiny gain, so callers can test for silence.
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}

float GainToMillibels(float gain)
{
    // The inverse of MillibelsToGain. Zero is caught before the logarithm, and the ceiling of 2000
    // is a gain of 10. A gain of 0.5 gives about -602.
    return gain <= 0.0f ? -10000.0f : std::clamp(2000.0f * std::log10(gain), -10000.0f, 2000.0f);
}

// The mutex has to be recursive: remove, for one, holds it while calling disconnectAll and
// addInput, which lock it again.
typedef std::lock_guard<std::recursive_mutex> GraphLock;
} // namespace

// What a built-in effect remembers between blocks. Process makes it on first use; reset and the
// destructor delete it, which wipes filter history, delay lines and reverb tails in one go.
struct DSP::State : KitObject
{
    Biquad biquad;
    // The values the biquad was last designed for. They start at -1, which differs from the
    // parameter defaults, so the first block designs the filter.
    float designedCutoff = -1.0f, designedQ = -1.0f;
    DelayLine delay;
    float phase = 0.0f;
    // Reverb: four combs and two all-passes per channel.
    EffectBuffer combs[4][kOutputChannels];
    // Each line has its own length and so wraps at its own time, which is why every one needs its
    // own position.
    size_t combPos[4][kOutputChannels] = {};
    // Last output of the damping filter inside each comb's feedback loop.
    float combFilter[4][kOutputChannels] = {};
    EffectBuffer allpasses[2][kOutputChannels];
    size_t allpassPos[2][kOutputChannels] = {};
};

const char* DSP::GetName() const
{
    switch (m_Type)
    {
    case DSPType::kLowPass: return "Lowpass";
    case DSPType::kHighPass: return "Highpass";
    case DSPType::kEcho: return "Echo";
    case DSPType::kChorus: return "Chorus";
    case DSPType::kDistortion: return "Distortion";
    case DSPType::kSFXReverb: return "SFX Reverb";
    case DSPType::kMaster: return "Master";
    case DSPType::kMixer: return "Mixer";
    case DSPType::kChannelGroupHead: return "ChannelGroup";
    case DSPType::kChannelUnit: return "Channel";
    case DSPType::kSoundCard: return "SoundCard";
    // The name of a described unit lives in its description, so the returned pointer lasts no
    // longer than the unit.
    default: return m_Description != nullptr ? m_Description->name : "Custom";
    }
}

DSP::~DSP()
{
    delete m_State;
}

// Works in place on interleaved samples. A process function wins over a description, and a
// description over the built-in effects; the first that applies ends the call.
void DSP::Process(float* samples, int frames)
{
    // Returning early leaves the mixed input in the buffer, so a bypassed unit passes its sound on
    // untouched.
    if (m_Bypass || !m_Active)
        return;
    if (m_Process != nullptr)
    {
        m_Process(this, samples, frames, kOutputChannels);
        return;
    }
    if (m_Description != nullptr)
    {
        // The same buffer is both input and output, so the callback must cope with overwriting
        // what it reads. A description without a read callback passes sound through.
        if (m_Description->read != nullptr)
            m_Description->read(this, samples, samples, unsigned(frames), kOutputChannels, kOutputChannels);
        return;
    }
    if (m_State == nullptr)
        m_State = new State();
    State& s = *m_State;
    switch (m_Type)
    {
    case DSPType::kLowPass:
    case DSPType::kHighPass:
        // Design needs a sine and a cosine, so it runs only when a parameter has changed since the
        // last block. The history is kept, and the sound carries on through the change.
        if (s.designedCutoff != m_Params[0] || s.designedQ != m_Params[1])
        {
            s.biquad.Design(m_Type == DSPType::kHighPass, m_Params[0], m_Params[1], float(m_System->m_Rate));
            s.designedCutoff = m_Params[0];
            s.designedQ = m_Params[1];
        }
        s.biquad.Run(samples, frames);
        break;
    case DSPType::kDistortion:
    {
        float level = std::clamp(m_Params[0], 0.0f, 1.0f);
        float drive = 1.0f + level * 30.0f;
        // Scales the curve so that an input of 1 still comes out as 1. At level 0 the drive is 1,
        // tanh(1) is about 0.762 and norm about 1.313. Drive is never below 1, so the division is
        // sound.
        float norm = 1.0f / std::tanh(drive);
        for (int i = 0; i < frames * kOutputChannels; ++i)
            samples[i] = std::tanh(samples[i] * drive) * norm;
        break;
    }
    case DSPType::kEcho:
    {
        float delayFrames = std::clamp(m_Params[0], 1.0f, 5000.0f) * float(m_System->m_Rate) / 1000.0f;
        // Sized for the longest delay of 5000 ms, with two frames to spare, not for the current
        // one. Changing the delay therefore never reallocates or clears the line.
        s.delay.Resize(size_t(5000 * m_System->m_Rate / 1000 + 2));
        float decay = std::clamp(m_Params[1], 0.0f, 1.0f), dry = m_Params[3], wet = m_Params[4];
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float in = samples[i * kOutputChannels + c];
                float echo = s.delay.Read(delayFrames, c);
                // The echo is fed back scaled by decay. With decay 0.5 and wet 1 an impulse
                // returns at 1, then 0.5, then 0.25, each one delay apart. At a decay of 1 the
                // echoes do not die away.
                s.delay.Write(c, in + echo * decay);
                samples[i * kOutputChannels + c] = in * dry + echo * wet;
            }
            s.delay.Advance();
        }
        break;
    }
    case DSPType::kChorus:
    {
        s.delay.Resize(size_t(m_System->m_Rate / 4));
        float dry = m_Params[0], baseDelay = std::clamp(m_Params[4], 0.1f, 100.0f) * float(m_System->m_Rate) / 1000.0f;
        // Depth is a fraction of the base delay. With the defaults of 40 ms and 0.03 it is 1.2 ms,
        // and since 1 + mod runs from 0 to 2, a tap sweeps between 40 and 42.4 ms and never drops
        // below the base delay.
        float rate = m_Params[5], depth = std::clamp(m_Params[6], 0.0f, 1.0f) * baseDelay;
        float feedback = m_Params[7];
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float in = samples[i * kOutputChannels + c];
                float sum = 0.0f;
                for (int tap = 0; tap < 3; ++tap)
                {
                    // The three taps sit a third of a turn apart and the channels a quarter turn
                    // apart, so their pitch wobbles do not line up and the sound widens.
                    float mod = std::sin(s.phase + float(tap) * 2.0944f + float(c) * 1.5708f);
                    sum += s.delay.Read(baseDelay + depth * (1.0f + mod), c) * m_Params[1 + tap];
                }
                s.delay.Write(c, in + sum * feedback);
                samples[i * kOutputChannels + c] = in * dry + sum;
            }
            s.delay.Advance();
            // The phase moves once per frame, after both the taps and the channels have used it.
            // Wrapping keeps it small, as a float that kept growing would lose the precision of
            // these small steps.
            s.phase += 2.0f * kDSPPi * rate / float(m_System->m_Rate);
            if (s.phase > 2.0f * kDSPPi)
                s.phase -= 2.0f * kDSPPi;
        }
        break;
    }
    case DSPType::kSFXReverb:
    {
        // Lengths in frames. They differ from line to line so the repeats do not pile up at the
        // same moment, and adding 23 frames per channel sets left and right apart.
        static const int kCombFrames[4] = {1557, 1617, 1491, 1422};
        static const int kAllpassFrames[2] = {556, 441};
        float decayTime = std::clamp(m_Params[3], 0.1f, 20.0f);
        float dry = MillibelsToGain(m_Params[0]);
        // The 0.25 averages the sum of the four combs.
        float wet = MillibelsToGain(m_Params[1]) * MillibelsToGain(m_Params[7]) * 0.25f;
        // A higher ratio means less damping: 0.5 gives 0.75, and 2.0 gives 0, which leaves the
        // feedback unfiltered.
        float damping = 1.0f - std::clamp(m_Params[4], 0.1f, 2.0f) * 0.5f;
        // The lines are allocated on the first block only. Their lengths never change afterwards,
        // so the saved positions stay in range.
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < kOutputChannels; ++c)
                if (s.combs[k][c].empty())
                    s.combs[k][c].assign(size_t(kCombFrames[k] + c * 23), 0.0f);
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < kOutputChannels; ++c)
                if (s.allpasses[k][c].empty())
                    s.allpasses[k][c].assign(size_t(kAllpassFrames[k] + c * 23), 0.0f);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float in = samples[i * kOutputChannels + c];
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                {
                    SampleBuffer& line = s.combs[k][c];
                    size_t& p = s.combPos[k][c];
                    float out = line[p];
                    // Feedback that brings the comb down by 60 dB, a factor of 1000, over
                    // decayTime. A line of 1557 frames at 48000 Hz with a decay of 1 s gives
                    // 10^-0.0973, about 0.8 per pass.
                    float g = std::pow(10.0f, -3.0f * float(line.size()) / float(m_System->m_Rate) / decayTime);
                    // A one-pole low-pass whose weights sum to 1: damping 0.75 mixes 0.7 of the
                    // new value with 0.3 of the old. It dulls high frequencies on each pass
                    // without raising the loop gain above g.
                    s.combFilter[k][c] = out * (1.0f - damping * 0.4f) + s.combFilter[k][c] * damping * 0.4f;
                    // The old sample was read into out before this overwrites it, which makes the
                    // delay exactly the length of the line.
                    line[p] = in + s.combFilter[k][c] * g;
                    p = (p + 1) % line.size();
                    sum += out;
                }
                for (int k = 0; k < 2; ++k)
                {
                    SampleBuffer& line = s.allpasses[k][c];
                    size_t& p = s.allpassPos[k][c];
                    float buffered = line[p];
                    // The line must be written before sum is replaced, as it stores the stage's
                    // input and not its output.
                    line[p] = sum + buffered * 0.5f;
                    sum = buffered - sum;
                    p = (p + 1) % line.size();
                }
                samples[i * kOutputChannels + c] = in * dry + sum * wet;
            }
        break;
    }
    // The other types, such as master and mixer units, only pass on the sum of their inputs.
    default:
        break;
    }
}

// The value is not checked against the range in the parameter table; Process clamps where a bad
// value would upset its arithmetic. The lock keeps a change from landing in the middle of a block.
Result DSP::setParameter(int index, float value)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (m_Description != nullptr)
    {
        if (index < 0 || index >= m_Description->numParameters)
            return kErrInvalidParam;
        // A described unit may have more than 16 parameters. Those past the array go to its
        // callback only, and getParameter reports 0 for them when there is no callback to ask.
        if (index < 16)
            m_Params[index] = value;
        return m_Description->setParameter != nullptr ? m_Description->setParameter(this, index, value) : kOK;
    }
    if (index < 0 || index >= 16)
        return kErrInvalidParam;
    m_Params[index] = value;
    return kOK;
}

Result DSP::getParameter(int index, float* value) const
{
    if (value == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (m_Description != nullptr)
    {
        if (index < 0 || index >= m_Description->numParameters)
            return kErrInvalidParam;
        if (m_Description->getParameter != nullptr)
        {
            // The callback also wants somewhere to write a text form of the value, which is
            // dropped here.
            char text[32] = {};
            return m_Description->getParameter(const_cast<DSP*>(this), index, value, text);
        }
        *value = index < 16 ? m_Params[index] : 0.0f;
        return kOK;
    }
    if (index < 0 || index >= 16)
        return kErrInvalidParam;
    *value = m_Params[index];
    return kOK;
}

namespace
{
// The parameters of the kit's own effect units: range, default and name.
const DSPParameterDesc kLowPassParameters[] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", nullptr},
    {1.0f, 10.0f, 1.0f, "Resonance", "", nullptr},
};
// A row's place in its table is its index in m_Params, and Process reads by that index: row 4 here
// is the wet mix. Reordering rows would silently rewire the effect.
const DSPParameterDesc kEchoParameters[] = {
    {10.0f, 5000.0f, 500.0f, "Delay", "ms", nullptr},
    {0.0f, 1.0f, 0.5f, "Decay ratio", "", nullptr},
    {0.0f, 16.0f, 0.0f, "Max channels", "", nullptr},
    {0.0f, 1.0f, 1.0f, "Dry mix", "", nullptr},
    {0.0f, 1.0f, 1.0f, "Wet mix", "", nullptr},
};
const DSPParameterDesc kChorusParameters[] = {
    {0.0f, 1.0f, 0.5f, "Dry mix", "", nullptr},     {0.0f, 1.0f, 0.5f, "Wet mix tap 1", "", nullptr},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 2", "", nullptr}, {0.0f, 1.0f, 0.5f, "Wet mix tap 3", "", nullptr},
    {0.1f, 100.0f, 40.0f, "Delay", "ms", nullptr},  {0.0f, 20.0f, 0.8f, "Rate", "hz", nullptr},
    {0.0f, 1.0f, 0.03f, "Depth", "", nullptr},      {0.0f, 1.0f, 0.0f, "Feedback", "", nullptr},
};
const DSPParameterDesc kDistortionParameters[] = {
    {0.0f, 1.0f, 0.5f, "Level", "", nullptr},
};
// Room starts at -10000 mB, an exact gain of 0, so a new reverb unit adds no wet sound until that
// parameter is raised.
const DSPParameterDesc kSFXReverbParameters[] = {
    {-10000.0f, 0.0f, 0.0f, "Dry Level", "mB", nullptr},
    {-10000.0f, 0.0f, -10000.0f, "Room", "mB", nullptr},
    {-10000.0f, 0.0f, 0.0f, "Room HF", "mB", nullptr},
    {0.1f, 20.0f, 1.0f, "Decay Time", "s", nullptr},
    {0.1f, 2.0f, 0.5f, "Decay HF Ratio", "", nullptr},
    {-10000.0f, 1000.0f, -10000.0f, "Reflections", "mB", nullptr},
    {0.0f, 0.3f, 0.0f, "Reflections Delay", "s", nullptr},
    {-10000.0f, 2000.0f, 0.0f, "Reverb", "mB", nullptr},
    {0.0f, 0.1f, 0.04f, "Reverb Delay", "s", nullptr},
    {0.0f, 100.0f, 100.0f, "Diffusion", "%", nullptr},
    {0.0f, 100.0f, 100.0f, "Density", "%", nullptr},
    {20.0f, 20000.0f, 5000.0f, "HF Reference", "hz", nullptr},
    {-10000.0f, 0.0f, 0.0f, "Room LF", "mB", nullptr},
    {20.0f, 10000.0f, 250.0f, "LF Reference", "hz", nullptr},
};

// Takes the count from the array type, so adding a row to a table needs no other change.
template <size_t N> std::pair<const DSPParameterDesc*, int> Table(const DSPParameterDesc (&table)[N])
{
    return {table, int(N)};
}

std::pair<const DSPParameterDesc*, int> BuiltInParameters(DSPType type)
{
    switch (type)
    {
    case DSPType::kLowPass:
    case DSPType::kHighPass: return Table(kLowPassParameters);
    case DSPType::kEcho: return Table(kEchoParameters);
    case DSPType::kChorus: return Table(kChorusParameters);
    case DSPType::kDistortion: return Table(kDistortionParameters);
    case DSPType::kSFXReverb: return Table(kSFXReverbParameters);
    // Types without a table report zero parameters, which makes getParameterInfo refuse every
    // index and leaves createDSPByType no defaults to copy.
    default: return {nullptr, 0};
    }
}
} // namespace

Result DSP::getNumParameters(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = m_Description != nullptr ? m_Description->numParameters : BuiltInParameters(m_Type).second;
    return kOK;
}

Result DSP::getParameterInfo(int index, DSPParameterDesc* info) const
{
    std::pair<const DSPParameterDesc*, int> table = m_Description != nullptr
                                                         ? std::pair<const DSPParameterDesc*, int>(m_Description->parameters, m_Description->numParameters)
                                                         : BuiltInParameters(m_Type);
    if (info == nullptr || table.first == nullptr || index < 0 || index >= table.second)
        return kErrInvalidParam;
    *info = table.first[index];
    return kOK;
}

Result DSP::reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (m_Description != nullptr && m_Description->reset != nullptr)
        return m_Description->reset(this);
    // Dropping the state is enough: the next Process builds a zeroed one and designs the filter
    // again. The parameters are kept.
    delete m_State;
    m_State = nullptr;
    return kOK;
}

// Bypass skips only the effect, so the inputs are still rendered and heard. Compare setActive.
Result DSP::setBypass(bool bypass)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass) const
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *bypass = m_Bypass;
    return kOK;
}

// An inactive unit is stronger than a bypassed one: Render outputs silence for it and does not
// pull its inputs, so everything heard only through it stands still.
Result DSP::setActive(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Active = active;
    return kOK;
}

Result DSP::getActive(bool* active) const
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *active = m_Active;
    return kOK;
}

Result DSP::setUserData(void* data)
{
    m_UserData = data;
    return kOK;
}

Result DSP::getUserData(void** data) const
{
    *data = m_UserData;
    return kOK;
}

// Takes the unit out of its chain but keeps it alive. If A at mix 0.5 and B at mix 1 feed it and
// it feeds C, then C afterwards has A at 0.5 and B at 1 as direct inputs. With no outputs, the
// inputs are simply cut loose.
Result DSP::remove()
{
    GraphLock lock(m_System->m_Lock);
    if (m_Group != nullptr)
    {
        KitVector<DSP*>& list = m_Group->m_DSPs;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_Group = nullptr;
    }
    // What fed the unit now feeds what it fed.
    std::vector<std::pair<DSP*, float>> inputs;
    // Units and mixes are copied out first, because disconnectAll deletes the connection objects
    // that hold them.
    for (DSPConnection* connection : m_Inputs)
        inputs.emplace_back(connection->m_Input, connection->m_Mix);
    std::vector<DSP*> outputs;
    for (DSPConnection* connection : m_Outputs)
        outputs.push_back(connection->m_Output);
    disconnectAll(true, true);
    for (DSP* output : outputs)
        for (const std::pair<DSP*, float>& input : inputs)
        {
            DSPConnection* connection = nullptr;
            if (output->addInput(input.first, &connection) == kOK)
                connection->m_Mix = input.second;
        }
    return kOK;
}

Result DSP::release()
{
    // The lock must be reached through a local copy: it is released after delete this, when
    // m_System can no longer be read.
    System* system = m_System;
    GraphLock lock(system->m_Lock);
    // Group heads, voice units, the root and the shared reverb unit are still in use by their
    // owners and cannot be released by a caller.
    if (m_HeadOf != nullptr || m_VoiceOf != nullptr || this == system->m_Root || this == system->m_ReverbUnit)
        return kErrUnsupported;
    remove();
    // A voice playing the unit goes on in silence.
    disconnectAll(true, true);
    // The callback runs once the unit is out of the graph but before it is freed, so it can still
    // use the unit and its user data.
    if (m_Description != nullptr && m_Description->release != nullptr)
        m_Description->release(this);
    KitVector<DSP*>& all = system->m_DSPs;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    delete this;
    return kOK;
}

// Searches upstream through the inputs, and counts a unit as depending on itself. Nothing marks
// visited units, so the search ends only because the graph has no cycles.
bool DSP::DependsOn(const DSP* unit) const
{
    if (this == unit)
        return true;
    for (const DSPConnection* connection : m_Inputs)
        if (connection->m_Input->DependsOn(unit))
            return true;
    return false;
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    if (input == nullptr || input->m_System != m_System)
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    // Refuses a link that would close a loop. If A already feeds B, then A->addInput(B) finds that
    // B depends on A and fails; so does adding a unit to itself.
    if (input->DependsOn(this))
        return kErrInvalidParam;
    DSPConnection* made = new DSPConnection();
    made->m_Input = input;
    made->m_Output = this;
    // One connection object is listed by both ends, and Disconnect is what deletes it. Adding the
    // same input twice makes two connections, and its sound is summed twice.
    m_Inputs.push_back(made);
    input->m_Outputs.push_back(made);
    if (connection != nullptr)
        *connection = made;
    return kOK;
}

// Takes the connection out of both lists before freeing it, so neither unit keeps a dangling
// pointer. It takes no lock, so the caller must hold it. Pointers handed out by addInput or
// getInput end here.
void DSP::Disconnect(DSPConnection* connection)
{
    KitVector<DSPConnection*>& inputs = connection->m_Output->m_Inputs;
    inputs.erase(std::remove(inputs.begin(), inputs.end(), connection), inputs.end());
    KitVector<DSPConnection*>& outputs = connection->m_Input->m_Outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), connection), outputs.end());
    delete connection;
}

Result DSP::getNumInputs(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    *count = int(m_Inputs.size());
    return kOK;
}

// Either output pointer may be null. Indices after a removed connection move down by one, so a
// loop that disconnects while counting up would skip entries.
Result DSP::getInput(int index, DSP** input, DSPConnection** connection) const
{
    GraphLock lock(m_System->m_Lock);
    if (index < 0 || size_t(index) >= m_Inputs.size())
        return kErrInvalidParam;
    if (input != nullptr)
        *input = m_Inputs[size_t(index)]->m_Input;
    if (connection != nullptr)
        *connection = m_Inputs[size_t(index)];
    return kOK;
}

Result DSP::getNumOutputs(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    *count = int(m_Outputs.size());
    return kOK;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection) const
{
    GraphLock lock(m_System->m_Lock);
    if (index < 0 || size_t(index) >= m_Outputs.size())
        return kErrInvalidParam;
    if (output != nullptr)
        *output = m_Outputs[size_t(index)]->m_Output;
    if (connection != nullptr)
        *connection = m_Outputs[size_t(index)];
    return kOK;
}

Result DSP::disconnectFrom(DSP* other)
{
    if (other == nullptr)
        return disconnectAll(true, true);
    GraphLock lock(m_System->m_Lock);
    // Walks a copy, since Disconnect erases from the real list and would invalidate the iteration.
    // Finding no match still counts as success.
    for (DSPConnection* connection : KitVector<DSPConnection*>(m_Inputs))
        if (connection->m_Input == other)
            Disconnect(connection);
    for (DSPConnection* connection : KitVector<DSPConnection*>(m_Outputs))
        if (connection->m_Output == other)
            Disconnect(connection);
    return kOK;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    GraphLock lock(m_System->m_Lock);
    if (inputs)
        while (!m_Inputs.empty())
            Disconnect(m_Inputs.back());
    if (outputs)
        while (!m_Outputs.empty())
            Disconnect(m_Outputs.back());
    return kOK;
}

Result DSP::getInfo(std::string* name) const
{
    if (name == nullptr)
        return kErrInvalidParam;
    *name = GetName();
    return kOK;
}

Result DSP::getSystemObject(System** system) const
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = m_System;
    return kOK;
}

Result DSPConnection::setMix(float volume)
{
    // A NaN or infinity would spread through the sums in Render and stay in the feedback of delay
    // lines and filters.
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    GraphLock lock(m_Output->m_System->m_Lock);
    m_Mix = volume;
    return kOK;
}

Result DSPConnection::getMix(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_Output->m_System->m_Lock);
    *volume = m_Mix;
    return kOK;
}

Result DSPConnection::getInputUnit(DSP** unit) const
{
    if (unit == nullptr)
        return kErrInvalidParam;
    *unit = m_Input;
    return kOK;
}

Result DSPConnection::getOutputUnit(DSP** unit) const
{
    if (unit == nullptr)
        return kErrInvalidParam;
    *unit = m_Output;
    return kOK;
}

// --- The graph walk ---

DSP* System::NewKitUnit(DSPType type)
{
    // Sets no parameter defaults and takes no lock, unlike createDSPByType.
    DSP* unit = new DSP();
    unit->m_System = this;
    unit->m_Type = type;
    m_DSPs.push_back(unit);
    return unit;
}

// Unlike DSP::release this neither joins the neighbours together nor runs the release callback.
void System::DestroyUnit(DSP* unit)
{
    unit->disconnectAll(true, true);
    m_DSPs.erase(std::remove(m_DSPs.begin(), m_DSPs.end(), unit), m_DSPs.end());
    delete unit;
}

Result System::getDSPHead(DSP** root) const
{
    if (root == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_Lock);
    if (m_Root == nullptr)
        return kErrUnsupported;
    *root = m_Root;
    return kOK;
}

const float* System::Render(DSP* unit, int frames, uint64_t clock)
{
    // Called under the lock by the mixer; each unit mixes once a block.
    if (unit->m_RenderedBlock == m_BlockIndex)
        return unit->m_Buffer.data();
    // A unit feeding several outputs is processed once, and later callers in the block get the
    // same buffer. Processing it again would advance its delays and voices twice.
    unit->m_RenderedBlock = m_BlockIndex;
    const size_t count = size_t(frames) * kOutputChannels;
    unit->m_Buffer.resize(count);
    // Taken after the resize, which may move the storage. Rendering the inputs resizes only their
    // own buffers, so the pointer holds.
    float* buffer = unit->m_Buffer.data();
    ChannelGroup* group = unit->m_HeadOf;
    Channel* voice = unit->m_VoiceOf;
    // Paused and inactive parts of the graph are not pulled, so their voices
    // keep their place.
    if (!unit->m_Active || (group != nullptr && group->m_Paused) || (voice != nullptr && (voice->m_Ended || voice->m_Paused)))
    {
        std::fill(buffer, buffer + count, 0.0f);
        return buffer;
    }
    // The first heard input is copied (most units have one), the rest added.
    bool empty = true;
    for (const DSPConnection* connection : unit->m_Inputs)
    {
        // The input is rendered even when its mix is 0, so a silenced branch keeps running and is
        // in the right place when it is turned up again.
        const float* input = Render(connection->m_Input, frames, clock);
        const float mix = connection->m_Mix;
        if (mix == 0.0f)
            continue;
        if (empty && mix == 1.0f)
            std::copy(input, input + count, buffer);
        else if (empty)
            for (size_t i = 0; i < count; ++i)
                buffer[i] = input[i] * mix;
        else
            for (size_t i = 0; i < count; ++i)
                buffer[i] += input[i] * mix;
        empty = false;
    }
    // The buffer still holds the previous block, so with no heard input it has to be cleared.
    if (empty)
        std::fill(buffer, buffer + count, 0.0f);
    if (voice != nullptr)
    {
        if (voice->m_PlayedDSP != nullptr)
        {
            // A voice playing a DSP got its sound through its inputs and needs only the gains; any
            // other voice is mixed by MixChannel. Mute and virtual silence the output, but the
            // inputs have already been pulled and have moved on.
            float volume = voice->m_Mute || voice->m_Virtual ? 0.0f : voice->m_Volume;
            for (int i = 0; i < frames; ++i)
            {
                buffer[i * 2] *= volume * voice->m_GainLeft;
                buffer[i * 2 + 1] *= volume * voice->m_GainRight;
            }
        }
        else
            MixChannel(voice, buffer, frames, clock);
        const float send = MillibelsToGain(float(voice->m_Reverb.Room));
        // The send is taken after the voice's gains, so a quieter voice also reverberates less.
        // Voices add to one buffer while the reverb unit reads another, so the order of the walk
        // within a block does not matter. A size mismatch skips the send instead of overrunning.
        if (m_ReverbUnit != nullptr && send > 0.0f && m_ReverbSendNext.size() == count)
            for (size_t i = 0; i < count; ++i)
                m_ReverbSendNext[i] += buffer[i] * send;
    }
    else if (group != nullptr)
    {
        const float volume = group->m_Mute ? 0.0f : group->m_Volume * group->m_MixVolume;
        if (volume != 1.0f)
            for (size_t i = 0; i < count; ++i)
                buffer[i] *= volume;
    }
    else if (unit != m_Root)
    {
        // The sends have to be added before Process, as they are the input of the reverb.
        if (unit == m_ReverbUnit && m_ReverbSend.size() == count)
            for (size_t i = 0; i < count; ++i)
                buffer[i] += m_ReverbSend[i];
        unit->Process(buffer, frames);
    }
    return buffer;
}

// --- Reverbs ---

Result System::createReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    // The first call makes the one unit that all zones share; later calls add only a zone.
    if (m_ReverbUnit == nullptr)
    {
        createDSPByType(DSPType::kSFXReverb, &m_ReverbUnit);
        // The unit carries only the reverberation: the dry sound goes its own way.
        m_ReverbUnit->m_Params[0] = -10000.0f;
        // No wet sound until UpdateReverb finds the listener inside a zone.
        m_ReverbUnit->m_Params[1] = -10000.0f;
        m_Root->addInput(m_ReverbUnit);
    }
    m_Reverbs.emplace_back(new Reverb());
    // The System owns the zone, and the caller's pointer is good until Reverb::release.
    Reverb* made = m_Reverbs.back().get();
    made->m_System = this;
    *reverb = made;
    return kOK;
}

// Each active zone gets a weight from the listener's distance, and the weighted averages go to the
// shared unit. It takes no lock itself.
void System::UpdateReverb()
{
    if (m_ReverbUnit == nullptr)
        return;
    float total = 0.0f, room = 0.0f, level = 0.0f, decay = 0.0f, decayHF = 0.0f;
    for (const std::unique_ptr<Reverb>& reverb : m_Reverbs)
    {
        if (!reverb->m_Active)
            continue;
        Vector offset{reverb->m_Position.x - m_ListenerPosition.x, reverb->m_Position.y - m_ListenerPosition.y,
                      reverb->m_Position.z - m_ListenerPosition.z};
        float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        float weight;
        // Full weight inside the minimum distance, none beyond the maximum, a straight line
        // between: with 10 and 30, a distance of 15 gives 15 / 20 = 0.75. Testing the minimum
        // first also means equal distances never reach the division.
        if (distance <= reverb->m_MinDistance)
            weight = 1.0f;
        else if (distance >= reverb->m_MaxDistance)
            weight = 0.0f;
        else
            weight = (reverb->m_MaxDistance - distance) / (reverb->m_MaxDistance - reverb->m_MinDistance);
        if (weight <= 0.0f)
            continue;
        const ReverbProperties& p = reverb->m_Properties;
        total += weight;
        // Levels are averaged as gains, because millibels are logarithmic and silence at -10000
        // would drag an average of them far down.
        room += weight * MillibelsToGain(float(p.Room));
        level += weight * MillibelsToGain(float(p.Reverb));
        decay += weight * p.DecayTime;
        decayHF += weight * p.DecayHFRatio;
    }
    float* params = m_ReverbUnit->m_Params;
    if (total <= 0.0f)
    {
        // Only the room level is silenced; the decay settings stay as the last zone left them.
        params[1] = -10000.0f;
        return;
    }
    // Overlapping zones share out the sound; a zone only partly around the
    // listener fades it.
    const float share = 1.0f / std::max(total, 1.0f);
    // Two zones of weight 1 get a share of 0.5 each, while a lone zone of weight 0.25 keeps a
    // share of 1 and so a quarter of its gain, about -1204 mB if its room gain is 1.
    params[1] = GainToMillibels(room * share);
    params[7] = GainToMillibels(level * share);
    // Divided by the full total, unlike the levels: a zone of weight 0.25 with a decay of 2 s must
    // still give 2 s, not 0.5 s.
    params[3] = decay / total;
    params[4] = decayHF / total;
}

// Declares the lock and returns, so it has to be the last statement of a function and can appear
// there only once.
#define VELKO_KIT_REVERB_SET(statement) \
    GraphLock lock(m_System->m_Lock);   \
    statement;                          \
    return kOK

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // Written as negated comparisons so that NaN is refused too. Equal distances are allowed and
    // make a zone with a hard edge.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const
{
    GraphLock lock(m_System->m_Lock);
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return kOK;
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    VELKO_KIT_REVERB_SET(m_Properties = *properties);
}

Result Reverb::getProperties(ReverbProperties* properties) const
{
    if (properties == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    *properties = m_Properties;
    return kOK;
}

Result Reverb::setActive(bool active)
{
    VELKO_KIT_REVERB_SET(m_Active = active);
}

Result Reverb::getActive(bool* active) const
{
    if (active == nullptr)
        return kErrInvalidParam;
    GraphLock lock(m_System->m_Lock);
    *active = m_Active;
    return kOK;
}

#undef VELKO_KIT_REVERB_SET

Result Reverb::release()
{
    // Erasing the entry destroys this object, so the System and its lock are reached through a
    // local. The shared reverb unit stays, and with no active zone left UpdateReverb silences it.
    System* system = m_System;
    GraphLock lock(system->m_Lock);
    for (auto it = system->m_Reverbs.begin(); it != system->m_Reverbs.end(); ++it)
        if (it->get() == this)
        {
            system->m_Reverbs.erase(it);
            break;
        }
    return kOK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    switch (type)
    {
    case DSPType::kMaster:
    case DSPType::kMixer:
    case DSPType::kLowPass:
    case DSPType::kHighPass:
    case DSPType::kEcho:
    case DSPType::kChorus:
    case DSPType::kDistortion:
    case DSPType::kSFXReverb:
    case DSPType::kCustom: break;
    default: return kErrUnsupported; // not a unit the kit makes
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    DSP* unit = new DSP();
    unit->m_System = this;
    unit->m_Type = type;
    const std::pair<const DSPParameterDesc*, int> parameters = BuiltInParameters(type);
    // The largest table has 14 rows, which fits the 16 parameter slots; a longer one would need
    // the same limit that createDSP applies.
    for (int k = 0; k < parameters.second; ++k)
        unit->m_Params[k] = parameters.first[k].defaultValue;
    m_DSPs.push_back(unit);
    *dsp = unit;
    return kOK;
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr || description->numParameters < 0 ||
        (description->numParameters > 0 && description->parameters == nullptr))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    DSP* unit = nullptr;
    createDSPByType(DSPType::kCustom, &unit);
    unit->m_Description.reset(new DSPDescription(*description));
    // GetName hands this array out as a C string, so it must end in a zero even if the caller
    // filled it completely.
    unit->m_Description->name[sizeof(unit->m_Description->name) - 1] = 0;
    // User data and defaults are in place before the create callback runs, so it can rely on them.
    // If it fails, the caller's pointer is left untouched.
    unit->m_UserData = description->userData;
    for (int i = 0; i < description->numParameters && i < 16; ++i)
        unit->m_Params[i] = description->parameters[i].defaultValue;
    if (description->create != nullptr)
    {
        Result created = description->create(unit);
        if (created != kOK)
        {
            // Never created, so its release callback does not run.
            DestroyUnit(unit);
            return created;
        }
    }
    *dsp = unit;
    return kOK;
}

Result System::createCustomDSP(const char*, DSP::ProcessFunction process, DSP** dsp)
{
    Result result = createDSPByType(DSPType::kCustom, dsp);
    // Process tries this function before anything else, so the unit needs no description.
    if (result == kOK)
        (*dsp)->m_Process = process;
    return result;
}
} // namespace AudioKit
