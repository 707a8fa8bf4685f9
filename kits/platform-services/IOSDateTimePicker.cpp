/*
 * Shows the system's date picker and reports its answers. Show sends the mode to the plugin; the
 * two script methods pass the answer's text to HandleAnswer, which parses it and raises the
 * matching event. Subscribers belong to the component, as the events are not static.
 */
#include "kits/platform-services/IOSDateTimePicker.h"

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

void IOSDateTimePicker::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void IOSDateTimePicker::Show(IOSDateTimePickerMode mode)
{
    _PAV_ShowDP(int32_t(mode));
}

void IOSDateTimePicker::HandleAnswer(const std::string& method, const std::string& payload)
{
    // Parsing comes before the choice of event, so malformed text raises neither one. A closing
    // answer that does not parse is logged, and OnPickerClosed stays silent.
    PickerDateTime value;
    if (!ParsePickerDateTime(payload, value))
        return Pavrel::PluginLog("IOSDateTimePicker: the answer " + method + " is malformed and was skipped");
    if (method == "DateChangedEvent")
        OnDateChanged.Invoke(value);
    else if (method == "PickerClosed")
        OnPickerClosed.Invoke(value);
}

void IOSDateTimePicker::DateChangedEvent(Trellis::ScriptString* date)
{
    HandleAnswer("DateChangedEvent", Pavrel::AnswerText(date));
}

void IOSDateTimePicker::PickerClosed(Trellis::ScriptString* date)
{
    HandleAnswer("PickerClosed", Pavrel::AnswerText(date));
}

namespace
{
const ScriptBehaviourRegistration<IOSDateTimePicker>
    s_IOSDateTimePickerScript("KitScripts.dll", "", "IOSDateTimePicker",
                              [](auto& c)
                              {
                                  // The names match the strings HandleAnswer compares.
                                  IOSDateTimePicker::AddSingletonMessages(c);
                                  c.template Method<&IOSDateTimePicker::DateChangedEvent>("DateChangedEvent");
                                  c.template Method<&IOSDateTimePicker::PickerClosed>("PickerClosed");
                              });
} // namespace
