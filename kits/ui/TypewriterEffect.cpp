/*
 * Reveals a label's text by setting ever longer prefixes of it, then destroys itself once the
 * whole text is out.
 */
#include "kits/ui/TypewriterEffect.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UILabel.h"

namespace UI
{
void TypewriterEffect::Update()
{
    if (mLabel == nullptr)
    {
        mLabel = UIBehaviour::Get<UILabel>(gameObject());
        if (mLabel == nullptr)
            return;
        // The full text is taken once, before prefixes overwrite the label; later changes to the
        // label are not picked up.
        mText = ToWString(mLabel->processedText());
    }
    if (mOffset >= int(mText.size()))
    {
        UIBehaviour::Destroy(this);
        return;
    }
    if (mNextChar > RealTime::time())
        return;
    charsPerSecond = std::max(1, charsPerSecond);
    // At 40 characters a second the delay is 0.025 s, or 0.1 s after a sentence end or line break.
    float delay = 1.0f / float(charsPerSecond);
    const char16_t c = mText[size_t(mOffset)];
    if (c == u'.' || c == u'!' || c == u'?' || c == u'\n')
        delay *= 4.0f;
    WexelText::ParseSymbol(mText, mOffset);
    mNextChar = RealTime::time() + delay;
    ++mOffset;
    mLabel->set_text(ToUTF8(mText.substr(0, size_t(std::min<int>(mOffset, int(mText.size()))))));
}

namespace
{
const ClassAttributes<TypewriterEffect> s_TypewriterEffectClassAttributes{RequiresComponent<UILabel>("UILabel"),
                                                                          VelkoEngine::ComponentMenu("Wexel/Examples/Typewriter Effect")};
} // namespace
} // namespace UI
