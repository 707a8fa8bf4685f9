#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
constexpr float kDSPPi = 3.14159265358979f;

// RBJ biquad, direct form I, one history per output channel.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1[kOutputChannels] = {}, x2[kOutputChannels] = {}, y1[kOutputChannels] = {}, y2[kOutputChannels] = {};

    void Design(bool highPass, float cutoff, float q, float rate)
    {
        cutoff = std::clamp(cutoff, 10.0f, rate * 0.49f);
        q = std::max(q, 0.1f);
        float w = 2.0f * kDSPPi * cutoff / rate;
        float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        float a0 = 1.0f + alpha;
        if (highPass)
        {
            b0 = (1.0f + cw) * 0.5f / a0;
            b1 = -(1.0f + cw) / a0;
        }
        else
        {
            b0 = (1.0f - cw) * 0.5f / a0;
            b1 = (1.0f - cw) / a0;
        }
        b2 = b0;
        a1 = -2.0f * cw / a0;
        a2 = (1.0f - alpha) / a0;
    }

    void Run(float* samples, int frames)
    {
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float& s = samples[i * kOutputChannels + c];
                float y = b0 * s + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
                x2[c] = x1[c];
                x1[c] = s;
                y2[c] = y1[c];
                y1[c] = y;
                s = y;
            }
    }
};

struct DelayLine
{
    std::vector<float> buffer;
    size_t write = 0;

    void Resize(size_t frames)
    {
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
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}
} // namespace

struct DSP::State
{
    Biquad biquad;
    float designedCutoff = -1.0f, designedQ = -1.0f;
    DelayLine delay;
    float phase = 0.0f;
    // Reverb: four combs and two all-passes per channel.
    std::vector<float> combs[4][kOutputChannels];
    size_t combPos[4][kOutputChannels] = {};
    float combFilter[4][kOutputChannels] = {};
    std::vector<float> allpasses[2][kOutputChannels];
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
    default: return "Custom";
    }
}

DSP::~DSP()
{
    delete m_State;
}

void DSP::Process(float* samples, int frames)
{
    if (m_Bypass || !m_Active)
        return;
    if (m_Process != nullptr)
    {
        m_Process(this, samples, frames, kOutputChannels);
        return;
    }
    if (m_State == nullptr)
        m_State = new State();
    State& s = *m_State;
    switch (m_Type)
    {
    case DSPType::kLowPass:
    case DSPType::kHighPass:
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
        float norm = 1.0f / std::tanh(drive);
        for (int i = 0; i < frames * kOutputChannels; ++i)
            samples[i] = std::tanh(samples[i] * drive) * norm;
        break;
    }
    case DSPType::kEcho:
    {
        float delayFrames = std::clamp(m_Params[0], 1.0f, 5000.0f) * float(m_System->m_Rate) / 1000.0f;
        s.delay.Resize(size_t(5000 * m_System->m_Rate / 1000 + 2));
        float decay = std::clamp(m_Params[1], 0.0f, 1.0f), dry = m_Params[3], wet = m_Params[4];
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < kOutputChannels; ++c)
            {
                float in = samples[i * kOutputChannels + c];
                float echo = s.delay.Read(delayFrames, c);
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
                    float mod = std::sin(s.phase + float(tap) * 2.0944f + float(c) * 1.5708f);
                    sum += s.delay.Read(baseDelay + depth * (1.0f + mod), c) * m_Params[1 + tap];
                }
                s.delay.Write(c, in + sum * feedback);
                samples[i * kOutputChannels + c] = in * dry + sum;
            }
            s.delay.Advance();
            s.phase += 2.0f * kDSPPi * rate / float(m_System->m_Rate);
            if (s.phase > 2.0f * kDSPPi)
                s.phase -= 2.0f * kDSPPi;
        }
        break;
    }
    case DSPType::kSFXReverb:
    {
        static const int kCombFrames[4] = {1557, 1617, 1491, 1422};
        static const int kAllpassFrames[2] = {556, 441};
        float decayTime = std::clamp(m_Params[3], 0.1f, 20.0f);
        float dry = MillibelsToGain(m_Params[0]);
        float wet = MillibelsToGain(m_Params[1]) * MillibelsToGain(m_Params[7]) * 0.25f;
        float damping = 1.0f - std::clamp(m_Params[4], 0.1f, 2.0f) * 0.5f;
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
                    std::vector<float>& line = s.combs[k][c];
                    size_t& p = s.combPos[k][c];
                    float out = line[p];
                    float g = std::pow(10.0f, -3.0f * float(line.size()) / float(m_System->m_Rate) / decayTime);
                    s.combFilter[k][c] = out * (1.0f - damping * 0.4f) + s.combFilter[k][c] * damping * 0.4f;
                    line[p] = in + s.combFilter[k][c] * g;
                    p = (p + 1) % line.size();
                    sum += out;
                }
                for (int k = 0; k < 2; ++k)
                {
                    std::vector<float>& line = s.allpasses[k][c];
                    size_t& p = s.allpassPos[k][c];
                    float buffered = line[p];
                    line[p] = sum + buffered * 0.5f;
                    sum = buffered - sum;
                    p = (p + 1) % line.size();
                }
                samples[i * kOutputChannels + c] = in * dry + sum * wet;
            }
        break;
    }
    default:
        break;
    }
}

Result DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= 16)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Params[index] = value;
    return kOK;
}

Result DSP::getParameter(int index, float* value) const
{
    if (index < 0 || index >= 16 || value == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *value = m_Params[index];
    return kOK;
}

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

Result DSP::remove()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (m_Group != nullptr)
    {
        std::vector<DSP*>& list = m_Group->m_DSPs;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_Group = nullptr;
    }
    return kOK;
}

Result DSP::release()
{
    System* system = m_System;
    std::lock_guard<std::recursive_mutex> lock(system->m_Lock);
    remove();
    std::vector<DSP*>& all = system->m_DSPs;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    delete this;
    return kOK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    DSP* unit = new DSP();
    unit->m_System = this;
    unit->m_Type = type;
    float* p = unit->m_Params;
    switch (type)
    {
    case DSPType::kLowPass:
    case DSPType::kHighPass:
        p[0] = 5000.0f;
        p[1] = 1.0f;
        break;
    case DSPType::kEcho:
        p[0] = 500.0f;
        p[1] = 0.5f;
        p[2] = 0.0f;
        p[3] = 1.0f;
        p[4] = 1.0f;
        break;
    case DSPType::kChorus:
        p[0] = 0.5f;
        p[1] = p[2] = p[3] = 0.5f;
        p[4] = 40.0f;
        p[5] = 0.8f;
        p[6] = 0.03f;
        p[7] = 0.0f;
        break;
    case DSPType::kDistortion:
        p[0] = 0.5f;
        break;
    case DSPType::kSFXReverb:
        p[0] = 0.0f;
        p[1] = -10000.0f;
        p[3] = 1.0f;
        p[4] = 0.5f;
        p[5] = -10000.0f;
        p[7] = 0.0f;
        p[8] = 0.04f;
        p[9] = 100.0f;
        p[10] = 100.0f;
        p[11] = 5000.0f;
        p[13] = 250.0f;
        break;
    default:
        break;
    }
    m_DSPs.push_back(unit);
    *dsp = unit;
    return kOK;
}

Result System::createCustomDSP(const char*, DSP::ProcessFunction process, DSP** dsp)
{
    Result result = createDSPByType(DSPType::kCustom, dsp);
    if (result == kOK)
        (*dsp)->m_Process = process;
    return result;
}
} // namespace AudioKit
