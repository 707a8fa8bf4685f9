#pragma once

#include <functional>
#include <string>

#include "kits/platform-services/PAV_Singleton.h"

class PAV_CheckUrlResult : public PAV_Result
{
public:
    PAV_CheckUrlResult(std::string url, bool IsResultSucceeded) : PAV_Result(IsResultSucceeded), _url(std::move(url)) {}
    const std::string& url() const { return _url; }

private:
    std::string _url;
};

// Addresses the system can open, and the advertising identifier. It
// survives scene loads, as the other wrappers do, so a screen opened again
// finds it.
struct IOSSharedApplication : PAV_Singleton<IOSSharedApplication>
{
    static constexpr const char* URL_SCHEME_EXISTS = "url_scheme_exists";
    static constexpr const char* URL_SCHEME_NOT_FOUND = "url_scheme_not_found";
    static PAV_Event<const PAV_CheckUrlResult&> OnUrlCheckResultAction;
    static PAV_Event<const std::string&> OnAdvertisingIdentifierLoadedAction;

    void Awake();
    void CheckUrl(const std::string& url);
    void OpenUrl(const std::string& url);
    void GetAdvertisingIdentifier();

    void UrlCheckSuccess(Trellis::ScriptString* url);
    void UrlCheckFailed(Trellis::ScriptString* url);
    void OnAdvertisingIdentifierLoaded(Trellis::ScriptString* identifier);

    static void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();
};

enum class IOSDateTimePickerMode : int32_t
{
    Time = 1,
    Date = 2,
    DateAndTime = 3,
    CountdownTimer = 4,
};

// A local date and time of unspecified zone, whole seconds.
struct PickerDateTime
{
    int32_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const PickerDateTime&, const PickerDateTime&) = default;
};

// "yyyy-MM-dd HH:mm:ss"; false for any other text or a date that does not exist.
bool ParsePickerDateTime(const std::string& text, PickerDateTime& value);

