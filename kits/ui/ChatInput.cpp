/*
 * Puts a submitted input line into a text list, without its markup, and empties the field for the
 * next one. Start must run before OnSubmit, as it finds or adds the input component that OnSubmit
 * reads.
 */
#include "kits/ui/ChatInput.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UITextList.h"

namespace UI
{
namespace
{
// Runs during static initialisation, so that event entries can bind OnSubmit by its name.
const bool sChatInputMethods = [] {
    EventDelegate::RegisterMethod<ChatInput>("OnSubmit", &ChatInput::OnSubmit);
    return true;
}();
} // namespace

void ChatInput::Start()
{
    mInput = UIBehaviour::Get<UIInput>(gameObject());
    if (mInput == nullptr)
        mInput = UIBehaviour::Add<UIInput>(*gameObject());
    if (mInput->label != nullptr)
        mInput->label->set_maxLineCount(1);
    if (fillWithDummyData && textList != nullptr)
        for (int i = 0; i < 30; ++i)
        {
            std::string line = i % 2 == 0 ? "[FFFFFF]" : "[AAAAAA]";
            line += "This is an example paragraph for the text list, testing line ";
            line += std::to_string(i);
            line += "[-]";
            textList->Add(line);
        }
}

void ChatInput::OnSubmit()
{
    if (textList == nullptr || mInput == nullptr)
        return;
    const std::string text = ToUTF8(WexelText::StripSymbols(ToWString(mInput->value())));
    // Text that held nothing but symbols ends here too, and the input then keeps both its value
    // and its selection.
    if (text.empty())
        return;
    textList->Add(text);
    mInput->set_value(std::string());
    mInput->set_isSelected(false);
}

namespace
{
const ClassAttributes<ChatInput> s_ChatInputClassAttributes{RequiresComponent<UIInput>("UIInput"),
                                                            VelkoEngine::ComponentMenu("Wexel/Examples/Chat Input")};
} // namespace
} // namespace UI
