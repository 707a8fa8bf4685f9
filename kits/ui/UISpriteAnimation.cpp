#include "kits/ui/UISpriteAnimation.h"

#include <algorithm>
#include <memory>

#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprite.h"

namespace UI
{

void UISpriteAnimation::set_namePrefix(const std::string& value)
{
    if (mPrefix == value)
        return;
    mPrefix = value;
    RebuildSpriteList();
}

UISprite* UISpriteAnimation::LiveSprite()
{
    // The sprite may be destroyed alone: a pointer no longer among the
    // object's components reads as none, and the object's sprite is taken.
    const std::vector<UIBehaviour*>& onObject = UIBehaviour::On(gameObject());
    if (mSprite != nullptr && std::find(onObject.begin(), onObject.end(), mSprite) == onObject.end())
        mSprite = nullptr;
    if (mSprite == nullptr)
        mSprite = UIBehaviour::Get<UISprite>(gameObject());
    return mSprite;
}

void UISpriteAnimation::RebuildSpriteList()
{
    LiveSprite();
    mSpriteNames.clear();
    if (mSprite == nullptr || mSprite->atlas() == nullptr)
        return;
    for (const UISpriteData& sd : mSprite->atlas()->spriteList())
        if (mPrefix.empty() || sd.name.compare(0, mPrefix.size(), mPrefix) == 0)
            mSpriteNames.push_back(sd.name);
    std::stable_sort(mSpriteNames.begin(), mSpriteNames.end(), Trellis::CollatesBefore);
    // The frame index is kept across a new prefix, but a frame the shorter
    // list no longer has would be read past its end: start it over instead.
    if (size_t(mIndex) >= mSpriteNames.size())
        mIndex = 0;
}

void UISpriteAnimation::Show()
{
    if (LiveSprite() == nullptr)
        return;
    mSprite->set_spriteName(mSpriteNames[size_t(mIndex)]);
    mSprite->MakePixelPerfect();
}

void UISpriteAnimation::Reset()
{
    mActive = true;
    mIndex = 0;
    if (!mSpriteNames.empty())
        Show();
}

void UISpriteAnimation::Update()
{
    if (!mActive || mSpriteNames.size() < 2 || !UIBehaviour::isPlaying() || mFPS <= 0)
        return;
    mDelta += RealTime::deltaTime();
    const float rate = 1.0f / float(mFPS);
    if (rate < mDelta)
    {
        mDelta = rate > 0.0f ? mDelta - rate : 0.0f;
        if (++mIndex >= int(mSpriteNames.size()))
        {
            mIndex = 0;
            mActive = mLoop;
        }
    }
    // The frame is shown every frame: a size changed by others snaps back.
    if (mActive)
        Show();
}

namespace
{
const ClassAttributes<UISpriteAnimation> s_UISpriteAnimationClassAttributes{
    RequiresComponent<UISprite>("UISprite"), VelkoEngine::RunsInEditMode(), VelkoEngine::ComponentMenu("Wexel/UI/Sprite Animation")};
} // namespace
} // namespace UI
