// A conversation inside one process: a quest giver hands its lines to the
// dialogue box through the engine's messages, the box pages and types them
// on a clock the test moves, and the end moves the quest on, saved in the
// slot's keys.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "game/story/StoryScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace ConversationTestsFile
{
// The slot number is the suffix of the keys below: with saveNum at 3, progress is kept under
// questNum3 and questStage3. The suffixes in the list are typed out, so changing this number means
// changing them too.
constexpr int32_t kSlot = 3;
const char* const kKeys[] = {"saveNum", "questNum3", "questStage3", "witchHazel3", "gameMode3", "saveBlock3", "playerBlock3"};

class Conversation : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing here as well as in TearDown covers keys left by a run that ended before its
        // TearDown. It has to come before the write, since saveNum is itself in the list.
        Clear();
        PlayerPrefsSetInt("saveNum", kSlot);
    }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        for (const char* key : kKeys)
            PlayerPrefsDeleteKey(key);
    }

    static VelkoEngine::GameObject* Wrapper(GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); }

    static void Message(GameObject& object, const char* message, Trellis::ScriptObject* argument = nullptr)
    {
        WorldScripts::Send(Wrapper(object), message, argument);
    }
};

TEST_F(Conversation, AQuestGiverSpeaksThroughTheBoxAndMovesTheQuestOn)
{
    ScriptWorld world;
    GameObject& box = world.Make("dialogueBox");
    TrellisBehaviour* manager = world.AddScript(box, "dialogueManager");
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    GameObject& elder = world.Make("Elder");
    TrellisBehaviour* giver = world.AddScript(elder, "npcManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(giver, nullptr);
    ScriptField<int32_t>(giver, "questId") = 1;
    ScriptField<Trellis::ScriptString*>(giver, "requiredItem") = WorldScripts::Text("witchHazel");
    // Six lines make a page, so seven give two: the digits fill the first and the last line stands
    // alone on the second. With six or fewer there would be no page to turn.
    std::vector<std::string> seven = {"1", "2", "3", "4", "5", "6", "seventh line"};
    ScriptField<StoryScripts::StringArray*>(giver, "firstDialogue") = StoryScripts::NewLines(seven);
    ScriptField<StoryScripts::StringArray*>(giver, "completedDialogue") = StoryScripts::NewLines({"Thank you."});
    ScriptField<StoryScripts::StringArray*>(giver, "postDialogue") = StoryScripts::NewLines({"Go well."});
    world.RunFrame(0.02);
    ScriptField<VelkoEngine::GameObject*>(giver, "target") = Wrapper(deer);
    ScriptField<bool>(giver, "playerHere") = true;

    Message(elder, "setupDialogue");
    EXPECT_TRUE(ScriptField<bool>(giver, "isTalking"));
    EXPECT_TRUE(ScriptField<bool>(manager, "isTalking"));
    EXPECT_FALSE(ScriptField<bool>(manager, "canControl")) << "no input during the opening";
    // The opening takes half a second, 25 frames of 0.02 s, and the single frame after it carries
    // the box into its first page. From there step counts the page on show, starting at 1.
    world.RunFor(0.5, 0.02);
    world.RunFrame(0.02);
    EXPECT_TRUE(ScriptField<bool>(manager, "canControl"));
    EXPECT_EQ(ScriptField<int32_t>(manager, "step"), 1);
    EXPECT_TRUE(ScriptField<bool>(manager, "isTyping"));
    // The first page is six digits joined by five line breaks, and a break is typed like a letter.
    // That makes eleven, well inside these 25 frames.
    world.RunFor(0.5, 0.02);
    EXPECT_FALSE(ScriptField<bool>(manager, "isTyping")) << "eleven letters, one a frame";

    // The second page, then the end.
    Message(box, "proceed", WorldScripts::Boxed<bool>(true));
    EXPECT_EQ(ScriptField<int32_t>(manager, "step"), 2);
    // "seventh line" has twelve letters, so 20 frames type it out. The next press therefore meets
    // a finished last page and ends the conversation instead of turning to another.
    world.RunFor(0.4, 0.02);
    EXPECT_EQ(PlayerPrefsGetInt("questNum3"), 0) << "nothing is written before the end";
    Message(box, "proceed", WorldScripts::Boxed<bool>(true));
    EXPECT_FALSE(ScriptField<bool>(manager, "isTalking"));
    EXPECT_TRUE(ScriptField<bool>(manager, "fadeOut"));
    EXPECT_TRUE(ScriptField<bool>(giver, "isTalking")) << "the character listens again 0.1 s later";
    world.RunFor(0.2, 0.02);
    EXPECT_FALSE(ScriptField<bool>(giver, "isTalking"));
    // Speaking the first dialogue to its end stores the giver's questId as the quest number and
    // sets stage 1: the quest is taken but not yet completed.
    EXPECT_EQ(PlayerPrefsGetInt("questNum3"), 1);
    EXPECT_EQ(PlayerPrefsGetInt("questStage3"), 1);

    // The item is delivered: the completed dialogue, cut short, changes
    // nothing; spoken to the end, it completes the quest.
    PlayerPrefsSetInt("witchHazel3", 1);
    Message(elder, "setupDialogue");
    // Of these 30 frames the opening uses 25, so only about five of the ten letters in "Thank
    // you." are typed when the conversation is cut short.
    world.RunFor(0.6, 0.02);
    // The boolean tells the giver whether the dialogue was heard out. With false it is released
    // just as after a full conversation, but the stage stays at 1, so the same dialogue can be
    // asked for again below.
    Message(box, "proceed", WorldScripts::Boxed<bool>(false));
    world.RunFor(0.2, 0.02);
    EXPECT_FALSE(ScriptField<bool>(giver, "isTalking"));
    EXPECT_EQ(PlayerPrefsGetInt("questStage3"), 1);
    Message(elder, "setupDialogue");
    world.RunFor(0.6, 0.02);
    // Together with the wait before it this makes 45 frames: 25 for the opening and ten for the
    // letters, which leaves the only page complete before the closing press.
    world.RunFor(0.3, 0.02);
    Message(box, "proceed", WorldScripts::Boxed<bool>(true));
    world.RunFor(0.2, 0.02);
    EXPECT_EQ(PlayerPrefsGetInt("questNum3"), 1);
    EXPECT_EQ(PlayerPrefsGetInt("questStage3"), 2);
    EXPECT_FALSE(ScriptField<bool>(giver, "canTalk"));

    // A giver that starts on this slot again speaks only its post dialogue.
    GameObject& again = world.Make("Elder again");
    TrellisBehaviour* restarted = world.AddScript(again, "npcManager");
    // The quest id has to be set before the frame below runs. By the end of that frame canTalk is
    // settled from the stored progress, quest 1 at stage 2, which counts as completed for this
    // giver.
    ScriptField<int32_t>(restarted, "questId") = 1;
    ScriptField<Trellis::ScriptString*>(restarted, "requiredItem") = WorldScripts::Text("witchHazel");
    world.RunFrame(0.02);
    EXPECT_FALSE(ScriptField<bool>(restarted, "canTalk"));
    Message(again, "setupDialogue");
    EXPECT_FALSE(ScriptField<bool>(restarted, "isTalking")) << "no post lines: the request is ignored";
}

// The box runs without a giver here: the lines go straight to it as the message's argument, so
// paging, skipping and ending are checked apart from the quest keys.
TEST_F(Conversation, SkippingShowsThePageAtOnceAndAnEmptyConversationEndsAtOnce)
{
    ScriptWorld world;
    GameObject& box = world.Make("dialogueBox");
    TrellisBehaviour* manager = world.AddScript(box, "dialogueManager");
    world.RunFrame(0.02);
    Message(box, "startDialogue", StoryScripts::NewLines({"Hello deer", "line two"}));
    world.RunFor(0.5, 0.02);
    // The two lines join into one page of 19 letters: ten, a line break and eight. About five
    // frames past the opening most of them are still to come, so the press below lands in the
    // middle of typing.
    world.RunFor(0.1, 0.02);
    EXPECT_TRUE(ScriptField<bool>(manager, "isTyping"));
    // The press while typing shows the whole page at once; the next one
    // turns it, past the last page: the end.
    Message(box, "skipOrAdvance");
    EXPECT_FALSE(ScriptField<bool>(manager, "isTyping"));
    EXPECT_TRUE(ScriptField<bool>(manager, "isTalking"));
    world.RunFor(0.1, 0.02);
    EXPECT_FALSE(ScriptField<bool>(manager, "isTyping")) << "the stopped typing does not come back";
    Message(box, "skipOrAdvance");
    EXPECT_FALSE(ScriptField<bool>(manager, "isTalking"));
    EXPECT_EQ(ScriptField<int32_t>(manager, "step"), 0);

    // No pages: the conversation ends after the opening.
    Message(box, "startDialogue", StoryScripts::NewLines({}));
    EXPECT_TRUE(ScriptField<bool>(manager, "isTalking"));
    // These 26 frames are one more than the opening needs. The lack of pages takes effect when the
    // opening is over, not when the message arrives, which is why isTalking is still true right
    // after the send.
    world.RunFor(0.52, 0.02);
    EXPECT_FALSE(ScriptField<bool>(manager, "isTalking"));
    EXPECT_EQ(ScriptField<int32_t>(manager, "step"), 0);
}
} // namespace ConversationTestsFile
