// The console controller's facade on a platform without its plugin: empty
// answers, listener registries without doubles, and the callbacks' forwarding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/controls/OuyaSDK.h"

namespace ConsoleControllerTestsFile
{
// One object takes both listener roles, so a single list shows what arrived and in which order
// across the fetch and pause callbacks.
struct Listener final : IFetchGamerInfoListener, IPauseListener
{
    std::vector<std::string> heard;
    void OuyaFetchGamerInfoOnSuccess(const std::string& uuid, const std::string& username) override
    {
        // The brackets keep empty fields visible: an empty uuid and username give "success [] []".
        heard.push_back("success [" + uuid + "] [" + username + "]");
    }
    void OuyaFetchGamerInfoOnFailure(int32_t code, const std::string& message) override
    {
        heard.push_back("failure " + std::to_string(code) + " " + message);
    }
    void OuyaFetchGamerInfoOnCancel() override { heard.push_back("cancel"); }
    void OuyaOnPause() override { heard.push_back("pause"); }
};

std::vector<std::string> s_Errors;
void RecordError(const std::string& line)
{
    s_Errors.push_back(line);
}

TEST(ConsoleController, ThePlatformCallsAnswerEmptyAndListenersHearTheCallbacksOnce)
{
    EXPECT_EQ(OuyaSDK::getGameData("anything"), "");
    EXPECT_FALSE(OuyaSDK::isRunningOnOUYASupportedHardware());
    // The developer id is shared static state. It is saved here and put back through initialize
    // below, so that later tests in the process find it unchanged.
    const std::string before = OuyaSDK::getDeveloperId();
    OuyaSDK::initialize("0a1b2c3d-0000-4000-8000-00000000abcd");
    EXPECT_EQ(OuyaSDK::getDeveloperId(), "0a1b2c3d-0000-4000-8000-00000000abcd");
    OuyaSDK::initialize(before);
    // Parsing yields an empty uuid even for JSON that holds one, which is why the success callback
    // further down delivers two empty strings.
    EXPECT_TRUE(GamerInfo::Parse("{\"uuid\":\"x\",\"username\":\"y\"}").uuid.empty());

    Listener listener;
    OuyaSDK::registerFetchGamerInfoListener(&listener);
    // Registered twice on purpose: were the second entry kept, each fetch callback would be heard
    // twice.
    OuyaSDK::registerFetchGamerInfoListener(&listener);
    OuyaSDK::registerPauseListener(&listener);
    EXPECT_EQ(OuyaSDK::getFetchGamerInfoListeners().size(), 1u);
    OuyaDispatch::FetchGamerInfoSuccess("{\"uuid\":\"x\"}");
    s_Errors.clear();
    // The text is not JSON; it reaches the listener unchanged with code 0. Two lines are recorded,
    // one by this entry point and one by the dispatcher it ends in.
    OuyaDispatch::FetchGamerInfoFailure("no network", &RecordError);
    OuyaDispatch::FetchGamerInfoCancel();
    OuyaDispatch::Pause();
    // Resume must leave no trace in the list: a pause listener hears the pause alone.
    OuyaDispatch::Resume();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"success [] []", "failure 0 no network", "cancel", "pause"}));
    EXPECT_EQ(s_Errors, (std::vector<std::string>{"FetchGamerInfoFailureListener jsonData=no network",
                                                  "InvokeOuyaFetchGamerInfoOnFailure: error=0 errorMessage=no network"}));
    // The dispatcher itself passes any code on, and names it in its line.
    s_Errors.clear();
    listener.heard.clear();
    OuyaDispatch::InvokeFetchGamerInfoOnFailure(7, "refused", &RecordError);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"failure 7 refused"}));
    EXPECT_EQ(s_Errors, (std::vector<std::string>{"InvokeOuyaFetchGamerInfoOnFailure: error=7 errorMessage=refused"}));
    OuyaSDK::unregisterFetchGamerInfoListener(&listener);
    // Removing a listener that is already gone must do nothing. The listener lives on this test's
    // stack, so the static registries may not keep its pointer past the end.
    OuyaSDK::unregisterFetchGamerInfoListener(&listener);
    OuyaSDK::unregisterPauseListener(&listener);
    EXPECT_TRUE(OuyaSDK::getFetchGamerInfoListeners().empty());
    EXPECT_TRUE(OuyaSDK::getPauseListeners().empty());
}
} // namespace ConsoleControllerTestsFile
