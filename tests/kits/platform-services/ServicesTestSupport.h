/*
 * Gives the platform-services tests a kit that starts each test signed out, on a scratch database
 * and with default settings. Calls into the kit queue their answers as plugin messages.
 * TakeAnswers empties that queue, and Deliver hands the answers to the facade, so a test decides
 * when an answer takes effect and can check it first.
 */
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Services/AppEventsPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Core/Misc/PluginMessageQueue.h"
#include "kits/platform-services/GameCenterInvitations.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelAppEvents.h"
#include "kits/platform-services/PavrelSettings.h"
#include "tests/Support/ScriptManagerSlot.h"

namespace ServicesTestSupport
{
struct Answer
{
    std::string object;
    std::string method;
    std::string payload;
};

// What the kit answered since the last call, in order.
inline std::vector<Answer> TakeAnswers()
{
    std::vector<PluginMessage> messages;
    TakePluginMessages(messages);
    std::vector<Answer> answers;
    // The fields are copied as C strings, so a text would end at its first NUL.
    for (const PluginMessage& message : messages)
        answers.push_back({message.m_ObjectName.c_str(), message.m_MethodName.c_str(), message.m_Argument.c_str()});
    return answers;
}

// The kit on a database of its own under a scratch folder, signed out, with
// the facade and the settings as a fresh run has them.
class ServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        m_Folder = std::filesystem::temp_directory_path() / ("velko-services-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        Services::GetServicesSettings() = Services::ServicesSettings();
        Services::GetServicesSettings().databasePath = (m_Folder / "services.sqlite").string();
        Services::GetServicesSettings().playerAlias = "Tester";
        m_ScriptManager = MakeScriptManagerIfMissing();
        ResetRun();
    }
    void TearDown() override
    {
        // The store must be closed before its folder is removed below.
        ResetRun();
        Services::GetServicesSettings() = Services::ServicesSettings();
        std::filesystem::remove_all(m_Folder);
        TakeAwayScriptManager(m_ScriptManager);
    }
    // Stands for a restart of the process: the state in memory goes, while the folder and the
    // services settings stay, so a test can open the same database again.
    void ResetRun()
    {
        TakeAnswers();
        Services::CloseServicesStore();
        GameCenterManager::ResetForTests();
        GameCenterInvitations::ResetForTests();
        PavrelAppEvents::ResetForTests();
        PavrelSettings::Instance() = PavrelSettings();
        PAV_CacheManager::Clear();
    }
    // Every answer handed to the facade's handlers, as delivery would.
    static void Deliver(const std::vector<Answer>& answers)
    {
        // Answers for any other object are passed over silently; a fixture for another service has
        // to deliver those itself.
        for (const Answer& answer : answers)
            if (answer.object == "GameCenterManager")
                GameCenterManager::HandleAnswer(answer.method, answer.payload);
            else if (answer.object == "GameCenterInvitations")
                GameCenterInvitations::HandleAnswer(answer.method, answer.payload);
    }

    std::filesystem::path m_Folder;
    Object* m_ScriptManager = nullptr;
};
} // namespace ServicesTestSupport
