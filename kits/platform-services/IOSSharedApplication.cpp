/*
 * Passes address checks, address opening and advertising identifier requests to the plug-in, and
 * turns its answers into events. A request returns no result itself: the answer comes later
 * through a method bound by name, which converts the text and goes through HandleAnswer to the
 * listeners. The events are static, so they belong to no single component.
 */
#include "kits/platform-services/IOSSharedApplication.h"

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

PAV_Event<const PAV_CheckUrlResult&> IOSSharedApplication::OnUrlCheckResultAction;
PAV_Event<const std::string&> IOSSharedApplication::OnAdvertisingIdentifierLoadedAction;

void IOSSharedApplication::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void IOSSharedApplication::CheckUrl(const std::string& url)
{
    _PAV_checkUrl(url.c_str());
}

void IOSSharedApplication::OpenUrl(const std::string& url)
{
    _PAV_openUrl(url.c_str());
}

void IOSSharedApplication::GetAdvertisingIdentifier()
{
    _PAV_GetIFA();
}

// The method name picks the event and, for an address check, the success flag as well; an unknown
// name is ignored.
void IOSSharedApplication::HandleAnswer(const std::string& method, const std::string& payload)
{
    if (method == "UrlCheckSuccess" || method == "UrlCheckFailed")
        OnUrlCheckResultAction.Invoke(PAV_CheckUrlResult(payload, method == "UrlCheckSuccess"));
    else if (method == "OnAdvertisingIdentifierLoaded")
        OnAdvertisingIdentifierLoadedAction.Invoke(payload);
}

void IOSSharedApplication::UrlCheckSuccess(Trellis::ScriptString* url)
{
    HandleAnswer("UrlCheckSuccess", Pavrel::AnswerText(url));
}

void IOSSharedApplication::UrlCheckFailed(Trellis::ScriptString* url)
{
    HandleAnswer("UrlCheckFailed", Pavrel::AnswerText(url));
}

void IOSSharedApplication::OnAdvertisingIdentifierLoaded(Trellis::ScriptString* identifier)
{
    HandleAnswer("OnAdvertisingIdentifierLoaded", Pavrel::AnswerText(identifier));
}

void IOSSharedApplication::ResetForTests()
{
    ResetSingletonForTests();
    // Static events outlive the component, so their listeners have to be cleared apart from the
    // singleton.
    OnUrlCheckResultAction.Clear();
    OnAdvertisingIdentifierLoadedAction.Clear();
}

// The form is checked first, then the calendar; value is written only on success, so a false
// result leaves it as it was.
bool ParsePickerDateTime(const std::string& text, PickerDateTime& value)
{
    static const char kPattern[] = "dddd-dd-dd dd:dd:dd";
    // The array's size counts the closing zero, hence the minus one: the text must have exactly 19
    // characters.
    if (text.size() != sizeof kPattern - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (kPattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kPattern[i])
            return false;
    // The pattern check has left only digits at these places, so stoi gets short, valid numbers.
    const auto number = [&](size_t at, size_t count) { return std::stoi(text.substr(at, count)); };
    PickerDateTime parsed{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (parsed.year % 4 == 0 && parsed.year % 100 != 0) || parsed.year % 400 == 0;
    // The month is checked before it indexes kDays. "2024-02-29 10:00:00" passes with 28 + 1 days,
    // while 2023 allows only 28; 1900 is no leap year but 2000 is.
    if (parsed.year < 1 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1 ||
        parsed.day > kDays[parsed.month - 1] + (parsed.month == 2 && leap ? 1 : 0) || parsed.hour > 23 || parsed.minute > 59 ||
        parsed.second > 59)
        return false;
    value = parsed;
    return true;
}

namespace
{
const ScriptBehaviourRegistration<IOSSharedApplication> s_IOSSharedApplicationScript(
    "KitScripts.dll", "", "IOSSharedApplication",
    [](auto& c)
    {
        IOSSharedApplication::AddSingletonMessages(c);
        c.template Method<&IOSSharedApplication::UrlCheckSuccess>("UrlCheckSuccess");
        c.template Method<&IOSSharedApplication::UrlCheckFailed>("UrlCheckFailed");
        c.template Method<&IOSSharedApplication::OnAdvertisingIdentifierLoaded>("OnAdvertisingIdentifierLoaded");
    });
} // namespace
