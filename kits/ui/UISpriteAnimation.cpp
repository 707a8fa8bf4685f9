#include "kits/ui/UISpriteAnimation.h"

#include <algorithm>
#include <memory>

#include <unicode/ucol.h>

#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprite.h"

namespace UI
{
namespace
{
// Culture-aware order: the root collation (letters first, then accents,
// then case, lower before upper; punctuation before digits), so "walk1"
// comes before "Walk2". It is the same on every machine, whatever locale
// the process runs in.
bool CollatesBefore(const std::string& a, const std::string& b)
{
    static const std::unique_ptr<UCollator, void (*)(UCollator*)> collator(
        [] {
            UErrorCode status = U_ZERO_ERROR;
            UCollator* opened = ucol_open("", &status);
            return U_SUCCESS(status) ? opened : nullptr;
        }(),
        [](UCollator* c) {
            if (c != nullptr)
                ucol_close(c);
        });
    if (collator == nullptr)
        return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = ucol_strcollUTF8(collator.get(), a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    return U_SUCCESS(status) ? order == UCOL_LESS : a < b;
}
} // namespace

void UISpriteAnimation::set_namePrefix(const std::string& value)
{
    if (mPrefix == value)
        return;
    mPrefix = value;
    RebuildSpriteList();
}

void UISpriteAnimation::RebuildSpriteList()
{
    if (mSprite == nullptr)
        mSprite = UIBehaviour::Get<UISprite>(gameObject());
    mSpriteNames.clear();
    if (mSprite == nullptr || mSprite->atlas() == nullptr)
        return;
    for (const UISpriteData& sd : mSprite->atlas()->spriteList())
        if (mPrefix.empty() || sd.name.compare(0, mPrefix.size(), mPrefix) == 0)
            mSpriteNames.push_back(sd.name);
    std::stable_sort(mSpriteNames.begin(), mSpriteNames.end(), CollatesBefore);
}

void UISpriteAnimation::Show()
{
    mSprite->set_spriteName(mSpriteNames[size_t(mIndex)]);
    mSprite->MakePixelPerfect();
}

void UISpriteAnimation::Reset()
{
    mActive = true;
    mIndex = 0;
    if (mSprite != nullptr && !mSpriteNames.empty())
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
