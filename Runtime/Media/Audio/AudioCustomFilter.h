#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"

class AudioListener;
class AudioSource;
class Behaviour;
class TrellisBehaviour;

// The kit unit of a script behaviour whose class has OnAudioFilterRead: on
// the mixer thread the unit hands each block to that method (a float array,
// channels interleaved, and the channel count) and takes back what the
// script left in it. The unit joins the chain of a source or listener on the
// same game object like a built-in filter, or a source without a clip plays
// it as its voice.
class AudioCustomFilter
{
public:
    // Makes the unit (bypassed) when the kit runs.
    explicit AudioCustomFilter(Behaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Nothing with audio disabled or without a kit; a new unit starts bypassed.
    void CreateDSP();
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // A source playing the unit as its voice stops first.
    void ReleaseDSP();
    Behaviour* GetBehaviour() const { return m_Behaviour; }

    // The filter a unit's user data names; null for any other unit.
    static AudioCustomFilter* FromDSP(AudioKit::DSP* dsp);
    // The kit's process callback (mixer thread).
    static void ReadCallback(AudioKit::DSP* dsp, float* samples, int frames, int channels);

    // Kept across a kit restart by the audio manager.
    bool m_SavedBypassState = false;
    // The source that plays the unit as its voice; set and cleared by it.
    AudioSource* m_PlayingSource = nullptr;
    // The listener that took the unit into its chain; never cleared.
    AudioListener* m_Listener = nullptr;

private:
    uint32_t m_TypeTag;
    Behaviour* m_Behaviour;
    TrellisBehaviour* m_Script;
    AudioKit::DSP* m_DSP = nullptr;
};
