#include "kits/ui/UIButtonActivate.h"

#include "kits/ui/WexelTools.h"

namespace UI
{
void UIButtonActivate::OnClick()
{
    if (target != nullptr)
        WexelTools::SetActive(target, state);
}

} // namespace UI
