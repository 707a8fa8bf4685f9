/*
 * Sets the duration of the tweens below this object from the progress bar that is current, through
 * a method registered by name.
 */
#include "kits/ui/Tutorial5.h"

#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UITweener.h"

namespace UI
{
namespace
{
const bool sTutorial5Methods = [] {
    EventDelegate::RegisterMethod<Tutorial5>("SetDurationToCurrentProgress", &Tutorial5::SetDurationToCurrentProgress);
    return true;
}();
} // namespace

void Tutorial5::SetDurationToCurrentProgress()
{
    if (UIProgressBar::current == nullptr)
        return;
    std::vector<UITweener*> tweens;
    UIBehaviour::GetInChildren<UITweener>(transform(), false, tweens);
    // A bar value of 0 gives a duration of 2, 0.5 gives 1.25 and 1 gives 0.5.
    for (UITweener* tw : tweens)
        tw->duration = Mathf::Lerp(2.0f, 0.5f, UIProgressBar::current->value());
}

} // namespace UI
