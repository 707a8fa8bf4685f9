/*
 * Loads the kit's sound volume into a slider on the same object, then writes each change of the
 * slider back to it.
 */
#include "kits/ui/UISoundVolume.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// Ties the name to the method during static initialisation, before Awake builds a delegate from
// that name.
const bool sUISoundVolumeMethods = [] {
    EventDelegate::RegisterMethod<UISoundVolume>("OnChange", &UISoundVolume::OnChange);
    return true;
}();
} // namespace

void UISoundVolume::Awake()
{
    mSlider = UIBehaviour::Get<UISlider>(gameObject());
    if (mSlider == nullptr)
        mSlider = UIBehaviour::Add<UISlider>(*gameObject());
    // Set before the delegate is added, so loading does not call OnChange through it.
    mSlider->set_value(WexelTools::soundVolume());
    EventDelegate::Add(&mSlider->onChange, EventDelegate(this, "OnChange"));
}

void UISoundVolume::OnChange()
{
    if (UIProgressBar::current != nullptr)
        WexelTools::set_soundVolume(UIProgressBar::current->value());
}

namespace
{
const ClassAttributes<UISoundVolume> s_UISoundVolumeClassAttributes{RequiresComponent<UISlider>("UISlider"),
                                                                    VelkoEngine::ComponentMenu("Wexel/Interaction/Sound Volume")};
} // namespace
} // namespace UI
