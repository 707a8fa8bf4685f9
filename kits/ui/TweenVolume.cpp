#include "kits/ui/TweenVolume.h"

#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/UIKitLog.h"

namespace UI
{
AudioSource* TweenVolume::audioSource()
{
    if (static_cast<AudioSource*>(mSource) == nullptr)
    {
        mSource = gameObject()->QueryComponent<AudioSource>();
        if (static_cast<AudioSource*>(mSource) == nullptr)
        {
            UIKitError("TweenVolume needs an AudioSource to work with");
            set_enabled(false);
        }
    }
    return mSource;
}

float TweenVolume::value()
{
    AudioSource* source = audioSource();
    return source != nullptr ? source->GetVolume() : 0.0f;
}

void TweenVolume::set_value(float v)
{
    if (AudioSource* source = audioSource())
        source->SetVolume(v);
}

void TweenVolume::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    if (AudioSource* source = audioSource())
        source->SetEnabled(source->GetVolume() > 0.01f);
}

// The base samples the end before the new end is set, so a duration of 0
// leaves the volume where the tween's previous end put it.
TweenVolume* TweenVolume::Begin(GameObject& go, float duration, float targetVolume)
{
    TweenVolume* comp = UITweener::Begin<TweenVolume>(go, duration);
    comp->from = comp->value();
    comp->to = targetVolume;
    return comp;
}
} // namespace UI
