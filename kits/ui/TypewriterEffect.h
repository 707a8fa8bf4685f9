#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
class UILabel;

// Shows a label's text a character at a time.
class TypewriterEffect : public UIBehaviour
{
public:
    int charsPerSecond = 40;
    void Update() override;

private:
    UILabel* mLabel = nullptr;
    std::u16string mText;
    int mOffset = 0;
    float mNextChar = 0.0f;
};
} // namespace UI
