#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Misc/PluginMessageQueue.h"

namespace PluginMessageQueueTestsFile {

// Empties the process-wide queue before and after each test.
class PluginMessageQueueTest : public testing::Test
{
protected:
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    static std::vector<PluginMessage> Drain()
    {
        std::vector<PluginMessage> messages;
        TakePluginMessages(messages);
        return messages;
    }
};

TEST_F(PluginMessageQueueTest, TextsAreCopiedAndNullsBecomeEmpty)
{
    std::string object = "Store", method = "onPurchase", argument = "ok|42";
    PluginSendMessage(object.c_str(), method.c_str(), argument.c_str());
    object.assign(5, 'x');
    argument.clear();
    PluginSendMessage(nullptr, nullptr, nullptr);

    const std::vector<PluginMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_STREQ(messages[0].m_ObjectName.c_str(), "Store");
    EXPECT_STREQ(messages[0].m_MethodName.c_str(), "onPurchase");
    EXPECT_STREQ(messages[0].m_Argument.c_str(), "ok|42");
    EXPECT_EQ(messages[0].m_Argument.size(), 5u);
    for (const PluginMessageText* text : {&messages[1].m_ObjectName, &messages[1].m_MethodName, &messages[1].m_Argument})
    {
        EXPECT_STREQ(text->c_str(), "");
        EXPECT_EQ(text->size(), 0u);
    }
    EXPECT_EQ(GetPluginMessageCount(), 0u);
}

TEST_F(PluginMessageQueueTest, MessagesFromTwoThreadsKeepEachThreadsOrder)
{
    const int kPerThread = 500;
    auto send = [&](const char* object)
    {
        for (int i = 0; i < kPerThread; ++i)
            PluginSendMessage(object, "Count", std::to_string(i).c_str());
    };
    std::thread first(send, "first");
    std::thread second(send, "second");
    // The main thread takes while the others queue: nothing is lost or doubled.
    std::vector<PluginMessage> all;
    while (all.size() < size_t(2 * kPerThread))
    {
        std::vector<PluginMessage> some = Drain();
        for (PluginMessage& message : some)
            all.push_back(std::move(message));
        std::this_thread::yield();
    }
    first.join();
    second.join();

    ASSERT_EQ(all.size(), size_t(2 * kPerThread));
    int next[2] = {0, 0};
    for (const PluginMessage& message : all)
    {
        const int which = std::string(message.m_ObjectName.c_str()) == "first" ? 0 : 1;
        EXPECT_EQ(std::stoi(message.m_Argument.c_str()), next[which]);
        ++next[which];
    }
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);
}

} // namespace PluginMessageQueueTestsFile
