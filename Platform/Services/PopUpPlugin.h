#pragma once

#include <string>

#include "Core/Misc/Hook.h"

// The native pop-ups: SDL's message boxes when a window is up (the call
// waits for the press); without one the alert is logged and its first
// button counts as pressed. The pressed button's index is answered as
// "onPopUpCallBack" to "IOSPopUp" (dialogs, messages) or "IOSRateUsPopUp"
// (rating requests). Main thread only.
extern "C"
{
    void _PAV_ShowDialog(const char* title, const char* message, const char* yes, const char* no);
    void _PAV_ShowMessage(const char* title, const char* message, const char* ok);
    void _PAV_ShowRateUsPopUp(const char* title, const char* message, const char* rate, const char* remind, const char* declined);
    void _PAV_DismissCurrentAlert();
    void _PAV_StreamVideo(const char* url);
    void _PAV_OpenYouTubeVideo(const char* videoId);
}

namespace Services
{
// The video site's base address the video pages are opened under (a setting
// of the script side, whose module fills this); with nothing filled no page
// is opened.
extern Hook<std::string()> g_ServicesVideoSite;
} // namespace Services
