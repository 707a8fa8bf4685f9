/*
 * Gives a script behaviour's filter its kit unit: the first successful GetOrCreateDSP creates and
 * keeps it, later calls return the same one, and the destructor releases it.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"

namespace
{
void AudioCustomFilterPassThrough(AudioKit::DSP*, float*, int, int) {}
} // namespace

AudioCustomFilter::~AudioCustomFilter()
{
    if (m_DSP != nullptr)
        m_DSP->release();
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP != nullptr)
        return m_DSP;
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetKitSystem() : nullptr;
    // Nothing is remembered here, so a call made once the kit exists can still succeed.
    if (system == nullptr)
        return nullptr;
    int result = system->createCustomDSP("AudioCustomFilter", &AudioCustomFilterPassThrough, &m_DSP);
    if (result != AudioKit::kOK)
    {
        ReportAudioKitError("Runtime/Audio/AudioCustomFilter", __LINE__, "system->createCustomDSP(\"AudioCustomFilter\", process, &m_DSP)", result);
        // Left null so that the next call tries again.
        m_DSP = nullptr;
        return nullptr;
    }
    // The filter record the unit's callbacks and the audio manager look up.
    m_DSP->setUserData(this);
    return m_DSP;
}
