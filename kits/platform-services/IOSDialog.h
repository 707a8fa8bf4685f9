/*
 * Declares the two-button dialog component, which adds its button texts and a result event to the
 * common popup.
 */
#pragma once

#include <string>

#include "kits/platform-services/BaseIOSPopup.h"

struct IOSDialog : BaseIOSPopup
{
    Trellis::ScriptString* yes = nullptr;
    Trellis::ScriptString* no = nullptr;
    PAV_Event<IOSDialogResult> OnComplete;

    /* Uses "Yes" and "No" as the button texts. */
    static IOSDialog* Create(const std::string& title, const std::string& message);
    static IOSDialog* Create(const std::string& title, const std::string& message, const std::string& yes, const std::string& no);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};
