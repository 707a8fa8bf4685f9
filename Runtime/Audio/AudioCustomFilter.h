#pragma once

#include "Platform/AudioKit/AudioKit.h"

class Behaviour;

// The kit unit of a script behaviour that filters sound. What the unit does
// to the sound (the script's filter callback) is the script filter's own;
// until it is joined the unit passes the sound through unchanged.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(Behaviour* behaviour) : m_Behaviour(behaviour) {}
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Made on first use on the audio manager's kit; null without a kit.
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    Behaviour* GetBehaviour() const { return m_Behaviour; }

private:
    Behaviour* m_Behaviour;
    AudioKit::DSP* m_DSP = nullptr;
};
