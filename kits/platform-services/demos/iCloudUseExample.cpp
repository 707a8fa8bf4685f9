// The cloud key-value demonstration screen: a text, a number and bytes set
// and read back, each answer in a message.
#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "kits/platform-services/iCloudManager.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/gui/GUI.h"

namespace iCloudUseExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// Sends requests to the store from its buttons and reports the answers through two static
// handlers, subscribed from Awake until OnDestroy.
struct iCloudUseExample : VelkoEngine::TrellisBehaviour
{
    // Grows by 1.1 before each send, so from the default the first press stores about 2.2 and the
    // second about 3.3.
    float v = 1.1f;
    int initKey = 0;
    int dataKey = 0;

    void Awake()
    {
        // Both handlers are added before init is called, so an answer raised during that call is
        // not missed. The returned keys are what OnDestroy needs to remove them.
        initKey = iCloudManager::OnCloundInitAction.Add(&OnCloundInitAction);
        dataKey = iCloudManager::OnCloudDataReceivedAction.Add(&OnCloudDataReceivedAction);
        iCloudManager::instance()->init();
    }

    void OnDestroy()
    {
        // The events are static and outlast the screen. Without the removal, opening the screen
        // again would add the handlers a second time and show each message twice.
        iCloudManager::OnCloundInitAction.Remove(initKey);
        iCloudManager::OnCloudDataReceivedAction.Remove(dataKey);
    }

    void OnGUI()
    {
        const auto button = [](float x, float y, const char* caption)
        { return GUI::Button(Rect(x, y, 150, 50), PreviewScriptText(caption)); };
        // Set and Get must use the same key text for a pair to work. Get returns nothing here; its
        // value arrives later through OnCloudDataReceivedAction.
        if (button(170, 70, "Set String"))
            iCloudManager::instance()->setString("TestStringKey", "Hello World");
        if (button(170, 130, "Get String"))
            iCloudManager::instance()->requestDataForKey("TestStringKey");
        if (button(330, 70, "Set Float"))
        {
            v += 1.1f;
            iCloudManager::instance()->setFloat("TestFloatKey", v);
        }
        if (button(330, 130, "Get Float"))
            iCloudManager::instance()->requestDataForKey("TestFloatKey");
        if (button(490, 70, "Set Bytes"))
        {
            const std::string text = "hello world";
            // The vector takes the characters without a terminating zero, so 11 bytes are stored.
            iCloudManager::instance()->setData("TestByteKey", std::vector<uint8_t>(text.begin(), text.end()));
        }
        if (button(490, 130, "Get Bytes"))
            iCloudManager::instance()->requestDataForKey("TestByteKey");
        if (button(170, 500, "TestConnection"))
            VelkoEngine::Application::LoadLevel(PreviewScriptText("Peer-To-PeerGameExample"));
    }

    static void OnCloundInitAction(const PAV_Result& result)
    {
        IOSMessage::Create("iCloud", result.IsSucceeded() ? "Initialization Success!" : "Initialization Failed!");
    }

    static void OnCloudDataReceivedAction(const iCloudData& data)
    {
        // stringValue is null for empty data, so IsEmpty has to be tested before the dereference.
        IOSMessage::Create(data.key(), data.IsEmpty() ? "data is empty" : *data.stringValue());
    }
};

const ScriptBehaviourRegistration<iCloudUseExample> s_iCloudUseExampleScript("KitScripts.dll", "", "iCloudUseExample",
                                                                             [](auto& c) { c.Field("v", &iCloudUseExample::v); });
} // namespace iCloudUseExampleFile
