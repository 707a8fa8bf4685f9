#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
class UIInput;
class UITextList;

// Typed lines go into a text list.
class ChatInput : public UIBehaviour
{
public:
    UITextList* textList = nullptr;
    bool fillWithDummyData = false;
    void Start() override;
    void OnSubmit();

private:
    UIInput* mInput = nullptr;
};
} // namespace UI
