/*
 * Declares the rating alert, which adds three button texts to the common title and message and
 * reports the choice through OnComplete.
 */
#pragma once

#include <string>

#include "kits/platform-services/BaseIOSPopup.h"

struct IOSRateUsPopUp : BaseIOSPopup
{
    /* These stay null until the full Create fills them, so init is meant for a filled pop-up. */
    Trellis::ScriptString* rate = nullptr;
    Trellis::ScriptString* remind = nullptr;
    Trellis::ScriptString* declined = nullptr;
    PAV_Event<IOSDialogResult> OnComplete;

    static IOSRateUsPopUp* Create();
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message);
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message, const std::string& rate, const std::string& remind,
                                  const std::string& declined);
    void init();
    void onPopUpCallBack(Trellis::ScriptString* buttonIndex);
};
