#pragma once

// The handler types of the controls' events (`VCJoystickDelegate`,
// `VCButtonDelegate`): script delegates taking the control, combined and run
// in the order added.
#include "Platform/Trellis/TrellisDelegate.h"
#include "game/GameScripts.h"

namespace VirtualControlScripts
{
template <class Control>
struct VCControlDelegate : Trellis::ScriptDelegate<VCControlDelegate<Control>, void (*)(Trellis::ScriptObject* target, Control* control)>
{
    void Invoke(Control* control)
    {
        for (VCControlDelegate* d = this; d != nullptr; d = d->m_Next)
            d->m_Method(d->m_Target, control);
    }
};

// The registration of a delegate class under its script name.
template <class Delegate> struct VCDelegateRegistration : Trellis::ClassRegistrationOf<Delegate>
{
    explicit VCDelegateRegistration(const char* name)
        : Trellis::ClassRegistrationOf<Delegate>(kGameAssemblyName, "", name,
                                                 [](auto& c)
                                                 {
                                                     c.Sealed();
                                                     c.Field("m_Target", &Delegate::m_Target, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_Next", &Delegate::m_Next, Trellis::kFieldAttrPrivate);
                                                     c.template Method<&Delegate::Invoke>("Invoke");
                                                 })
    {
    }
};
} // namespace VirtualControlScripts
