// The label as a target of change delegates: it shows the value of the
// progress bar or pop-up list whose delegates are running.
#include <cstdio>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UITypes.h"

namespace UI
{
namespace
{
const bool sUILabelValueMethods = []
{
    EventDelegate::RegisterMethod<UILabel>("SetCurrentProgress", &UILabel::SetCurrentProgress);
    EventDelegate::RegisterMethod<UILabel>("SetCurrentPercent", &UILabel::SetCurrentPercent);
    EventDelegate::RegisterMethod<UILabel>("SetCurrentSelection", &UILabel::SetCurrentSelection);
    return true;
}();
} // namespace

void UILabel::SetCurrentProgress()
{
    if (UIProgressBar::current == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", double(UIProgressBar::current->value()));
    set_text(text);
}

void UILabel::SetCurrentPercent()
{
    if (UIProgressBar::current != nullptr)
        set_text(std::to_string(Mathf::RoundToInt(UIProgressBar::current->value() * 100.0f)) + "%");
}

void UILabel::SetCurrentSelection()
{
    if (UIPopupList::current == nullptr)
        return;
    const std::string& value = UIPopupList::current->value();
    set_text(UIPopupList::current->isLocalized ? Localization::Get(value) : value);
}
} // namespace UI
