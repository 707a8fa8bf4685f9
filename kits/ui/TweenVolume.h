#pragma once

#include "kits/ui/UITweener.h"

namespace UI
{
// An audio source's volume; the source plays only while it can be heard.
class TweenVolume : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    AudioSource* audioSource();
    float value();
    void set_value(float v);
    float volume() { return value(); }
    void set_volume(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenVolume* Begin(GameObject& go, float duration, float targetVolume);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    PPtr<AudioSource> mSource;
};
} // namespace UI
