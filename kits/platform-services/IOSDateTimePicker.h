#pragma once

#include <functional>
#include <string>

#include "kits/platform-services/IOSSharedApplication.h"
#include "kits/platform-services/PAV_Singleton.h"

// The system's date and time picker; it survives scene loads, as the
// shared application does. Each handler field chains its subscribers after
// its empty default one.
struct IOSDateTimePicker : PAV_Singleton<IOSDateTimePicker>
{
    PAV_Event<const PickerDateTime&> OnDateChanged;
    PAV_Event<const PickerDateTime&> OnPickerClosed;

    void Awake();
    void Show(IOSDateTimePickerMode mode);
    void DateChangedEvent(Trellis::ScriptString* date);
    void PickerClosed(Trellis::ScriptString* date);
    void HandleAnswer(const std::string& method, const std::string& payload);
};
