// The push demonstration screen: starts the push wrapper, sends test tags,
// asks for the player's identifiers and shows what notifications and
// identity answers bring.
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/OneSignal.h"
#include "kits/platform-services/PushJson.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using VelkoEngine::GUI;
using VelkoEngine::GUIStyle;
using VelkoEngine::Rect;

// The demonstration's application id and sender number.
const char* const kPushDemoAppId = "4e9d0c37-a615-47fb-9c2a-38e06d1b7f42";
const char* const kPushDemoSender = "518806193057";

Trellis::ScriptString* PushDemoText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

// Returns the first member of that name, or null if there is none, which differs from a member
// whose value is null. Keys and values are parallel lists, and the loop ends with the shorter one,
// so neither is read past its end. The pointer leads into the caller's data and is good only as
// long as that is.
const PlatformValue* PushDemoMember(const PlatformValue& data, const char* name)
{
    for (size_t i = 0; i < data.keys.size() && i < data.values.size(); ++i)
        if (data.keys[i].text == name)
            return &data.values[i];
    return nullptr;
}

// Notifications and identity answers both write extraMessage, and OnGUI shows whatever was written
// last. The text is static because the handlers run without a screen object.
struct GameControllerExample : VelkoEngine::TrellisBehaviour
{
    // Null hides the lower box.
    static inline std::unique_ptr<std::string> extraMessage;

    static const IdsAvailable& IdentityHandler()
    {
        // Made on the first call and kept for the process, so the reference returned stays good
        // and each press hands over the same function object.
        static const IdsAvailable s_Handler = [](const std::string* userId, const std::string* pushToken)
        {
            // A missing identifier or token leaves its place under the heading empty, since a null
            // pointer must not be dereferenced.
            extraMessage = std::make_unique<std::string>("UserID:\n" + (userId != nullptr ? *userId : std::string()) + "\n\nPushToken:\n" +
                                                         (pushToken != nullptr ? *pushToken : std::string()));
        };
        return s_Handler;
    }

    void Start()
    {
        // The text outlives the screen that set it, so a new screen clears it before any
        // notification can arrive.
        extraMessage.reset();
        OneSignal::Init(kPushDemoAppId, kPushDemoSender, &HandleNotification);
    }

    static void HandleNotification(const std::string* message, const PlatformValue& additionalData, bool)
    {
        print(PushDemoText("GameControllerExample:HandleNotification"));
        print(message != nullptr ? PushDemoText(*message) : nullptr);
        // The discount is looked at first: if a notification carries both members, only the
        // discount counts and the pressed button is not shown.
        if (const PlatformValue* discount = PushDemoMember(additionalData, "discount"))
        {
            // A discount that is present but null hides the lower box; one that is neither null
            // nor text raises an exception and leaves the box as it was.
            if (discount->kind == PlatformValue::kNull)
                extraMessage.reset();
            else if (discount->kind != PlatformValue::kString)
                RaiseManagedException("System", "InvalidCastException", "The notification's \"discount\" is no text");
            else
                extraMessage = std::make_unique<std::string>(discount->text);
        }
        else if (const PlatformValue* action = PushDemoMember(additionalData, "actionSelected"))
        {
            // Text is taken as it stands and null becomes an empty text, so the box reads "Pressed
            // ButtonId: " with nothing after it; any other kind is written out by PushJson.
            std::string text = action->kind == PlatformValue::kString ? action->text
                               : action->kind == PlatformValue::kNull ? std::string()
                                                                      : PushJson::Serialize(*action);
            extraMessage = std::make_unique<std::string>("Pressed ButtonId: " + text);
        }
    }

    void OnGUI()
    {
        // New styles are made from the named ones, so the larger font is set on these and not on
        // the styles other controls draw with.
        GUIStyle* button = GUIStyle::New(GUIStyle::FromName(PushDemoText("button")));
        button->set_fontSize(30);
        GUIStyle* box = GUIStyle::New(GUIStyle::FromName(PushDemoText("box")));
        box->set_fontSize(30);
        GUI::Box(Rect(10, 10, 390, 250), PushDemoText("Test Menu"), box);
        if (GUI::Button(Rect(60, 80, 300, 60), PushDemoText("SendTags"), button))
        {
            // SendTag takes pointers, so the key and the value need named strings to point at.
            const std::string key = "VelkoTestKey", value = "TestValue";
            OneSignal::SendTag(&key, &value);
            OneSignal::SendTags({{"VelkoTestKey2", "value2"}, {"VelkoTestKey3", "value3"}});
        }
        if (GUI::Button(Rect(60, 170, 300, 60), PushDemoText("GetIds"), button))
            OneSignal::GetIdsAvailable(IdentityHandler());
        if (extraMessage != nullptr)
        {
            // Set only after the menu box has been drawn with the same style, so the upper left
            // alignment and the wrapping apply to the lower box alone.
            box->set_alignment(VelkoEngine::TextAnchor::UpperLeft);
            box->set_wordWrap(true);
            // Leaves a margin of 10 at the sides and the bottom: on an 800 by 600 screen the box
            // is 780 by 290 and ends at 590.
            GUI::Box(Rect(10, 300, float(VelkoEngine::Screen::width() - 20), float(VelkoEngine::Screen::height() - 310)),
                     PushDemoText(*extraMessage), box);
        }
    }
};

const ScriptBehaviourRegistration<GameControllerExample> s_GameControllerExampleScript("KitScripts.dll", "", "GameControllerExample",
                                                                                       [](auto&) {});
} // namespace
