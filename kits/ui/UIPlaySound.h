#pragma once

#include "kits/ui/UIPlayTween.h"

namespace UI
{
// Plays a clip on the UI camera's events, through the kit's sound.
class UIPlaySound : public UIBehaviour, public UIEventReceiver
{
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5,
    };

    AudioClip* audioClip = nullptr;
    Trigger trigger = Trigger::OnClick;
    float volume = 1.0f;
    float pitch = 1.0f;

    void Play();
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void OnHover(bool isOver);
    bool mIsOver = false;
};
} // namespace UI
