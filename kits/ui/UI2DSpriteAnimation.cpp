/*
 * Steps an index through the frame list on a timer and hands the chosen sprite to the renderer or
 * widget that Start looked up. Update checks that the target still exists before using it, since
 * either can vanish without this component.
 */
#include "kits/ui/UI2DSpriteAnimation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "kits/ui/UI2DSprite.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
float UI2DSpriteAnimation::Now() const
{
    return ignoreTimeScale ? RealTime::time() : GetTimeManager().GetTime();
}

UI2DSprite* UI2DSpriteAnimation::WexelSprite() const
{
    if (mWexelSprite == nullptr)
        return nullptr;
    const std::vector<UIBehaviour*>& onObject = UIBehaviour::On(gameObject());
    // The stored pointer is only compared, not dereferenced, while looking for it among the
    // object's current components.
    return std::find(onObject.begin(), onObject.end(), mWexelSprite) != onObject.end() ? mWexelSprite : nullptr;
}

void UI2DSpriteAnimation::Start()
{
    SpriteRenderer* renderer = gameObject()->QueryComponent<SpriteRenderer>();
    mVelkoSprite = renderer != nullptr ? renderer->GetInstanceID() : 0;
    mWexelSprite = UIBehaviour::Get<UI2DSprite>(gameObject());
    if (framerate > 0)
        mUpdate = Now() + 1.0f / float(framerate);
}

void UI2DSpriteAnimation::Update()
{
    if (framerate == 0 || frames.empty())
        return;
    const float now = Now();
    if (!(now > mUpdate))
        return;
    // The index moves before a sprite is shown, so at a positive rate the first change goes to
    // frame 1; a negative rate steps from 0 to the last frame.
    mIndex = WexelMath::RepeatIndex(framerate > 0 ? mIndex + 1 : mIndex - 1, int(frames.size()));
    mUpdate = now + std::fabs(1.0f / float(framerate));
    if (auto* renderer = mVelkoSprite != 0 ? dynamic_cast<SpriteRenderer*>(Object::IDToPointer(mVelkoSprite)) : nullptr)
        renderer->SetSprite(PPtr<Sprite>(frames[size_t(mIndex)]));
    else if (UI2DSprite* widget = WexelSprite())
        widget->nextSprite = frames[size_t(mIndex)];
}
} // namespace UI
