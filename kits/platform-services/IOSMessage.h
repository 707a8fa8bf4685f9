/*
 * Declares the one-button message component, whose completion event carries no value.
 */
#pragma once

#include <string>

#include "kits/platform-services/BaseIOSPopup.h"

struct IOSMessage : BaseIOSPopup
{
    Trellis::ScriptString* ok = nullptr;
    PAV_Event<> OnComplete;

    static IOSMessage* Create(const std::string& title, const std::string& message);
    /* The shorter overload calls this one with "Ok". */
    static IOSMessage* Create(const std::string& title, const std::string& message, const std::string& ok);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};
