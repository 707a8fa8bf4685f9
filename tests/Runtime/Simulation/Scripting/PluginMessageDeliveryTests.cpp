/*
 * Queues plugin messages by object name, delivers them to receiver scripts and compares what those
 * write to the shared script log, or the console lines for messages that reach nobody. A delivery
 * handles what was queued when it began and drops what it cannot place. The queue is shared by all
 * tests, so the fixture empties it around each one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/Misc/PluginMessageQueue.h"
#include "Runtime/Simulation/Scripting/PluginMessageDelivery.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace PluginMessageDeliveryTestsFile {

typedef std::vector<std::string> Lines;

class PluginMessageDeliveryTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        Drop();
    }
    void TearDown() override
    {
        Drop();
        ScriptComponentTest::TearDown();
    }
    static void Drop()
    {
        std::vector<PluginMessage> dropped;
        // Taking the messages empties the queue without calling a receiver; they go with the local
        // vector.
        TakePluginMessages(dropped);
    }
};

TEST_F(PluginMessageDeliveryTest, MessagesReachTheNamedObjectsInQueueOrder)
{
    GameObject& root = MakeNode("shop");
    GameObject& child = MakeNode("till", &root);
    AddScript(root, "receiver", "shop");
    AddScript(child, "receiver", "till");
    ScriptLog().clear();

    PluginSendMessage("till", "TakeString", "first");
    PluginSendMessage("shop/till", "TakeString", "second");
    // A bare name reaches even a child, a path goes through its parent, and a leading slash names
    // a root. The empty argument is still delivered, hence the trailing space in the expected
    // line.
    PluginSendMessage("/shop", "TakeString", "");
    PluginSendMessage("shop", "Ping", "ignored");
    DeliverPluginSendMessages();

    EXPECT_EQ(ScriptLog(), (Lines{"till.TakeString first", "till.TakeString second", "shop.TakeString ", "shop.Ping"}));
    EXPECT_EQ(GetPluginMessageCount(), 0u);
    ScriptLog().clear();
    DeliverPluginSendMessages();
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(PluginMessageDeliveryTest, MissingObjectsAndReceiversPrintTheirLinesAndAreDropped)
{
    GameObject& sleeping = MakeNode("sleeping", nullptr, false);
    AddScript(sleeping, "receiver");
    GameObject& awake = MakeNode("awake");
    AddScript(awake, "receiver");
    ScriptLog().clear();

    // This object exists, yet is reported in the same words as a name nobody has.
    PluginSendMessage("sleeping", "Ping", "");
    PluginSendMessage("nobody", "Ping", "");
    PluginSendMessage("/till", "Ping", "");
    PluginSendMessage("awake", "Nowhere", "x");
    DeliverPluginSendMessages();

    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(CountConsole("SendMessage: object sleeping not found!"), 1);
    EXPECT_EQ(CountConsole("SendMessage: object nobody not found!"), 1);
    EXPECT_EQ(CountConsole("SendMessage: object /till not found!"), 1);
    EXPECT_EQ(CountConsole("SendMessage: object awake does not have receiver for function Nowhere!"), 1);
    DeliverPluginSendMessages();
    // Still three after another delivery: failed messages are not retried, and the
    // missing-receiver line has a different text.
    EXPECT_EQ(CountConsole("not found!"), 3);
}

// A receiver that answers with a message of its own: it waits for the next
// delivery, so one that always answers cannot keep a pass going for ever.
TEST_F(PluginMessageDeliveryTest, AMessageQueuedDuringDeliveryGoesInTheNextPass)
{
    GameObject& holder = MakeNode("holder");
    AddScript(holder, "receiver", "r");
    ScriptLog().clear();

    PluginSendMessage("holder", "Relay", "start");
    DeliverPluginSendMessages();
    EXPECT_EQ(ScriptLog(), Lines{"r.Relay start"});
    EXPECT_EQ(GetPluginMessageCount(), 1u);
    DeliverPluginSendMessages();
    EXPECT_EQ(ScriptLog(), (Lines{"r.Relay start", "r.Relay again"}));
    // Each pass logs one message and leaves one: "start" queues "again", which queues another in
    // turn.
    EXPECT_EQ(GetPluginMessageCount(), 1u);
}

} // namespace PluginMessageDeliveryTestsFile
