/*
 * Drives the item bar one frame at a time with hand-built inputs and checks the returned position,
 * the selected slot and the messages handed to a callback. The bar does not remember its own
 * height here: a test passes the current y to Update and feeds the returned y into the next frame.
 * Messages of a frame go out during Update itself, so a callback may change the bar between two of
 * them. The last test puts the scripts on a scene and checks that their transforms and textures
 * end up where the plain classes say.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "game/menu/ItemBar.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ScriptWorld.h"

namespace
{
// Sets only the frame time, so a test states just the input it is about. The other defaults must
// stay "player present, time running, nothing pressed": the power button test expects a message
// with only powerButton added.
ItemBar::Input Frame(float deltaTime = 1.0f / 60.0f)
{
    ItemBar::Input input;
    input.deltaTime = deltaTime;
    return input;
}

// The messages of a frame, each as "name slot entry".
struct Sent
{
    std::vector<std::string> lines;
    // The returned callback keeps a pointer to this object, so the Sent must outlive the Update
    // call and stay where it is. A message for slot 1 holding entry 7 is kept as "checkAssignType
    // 1 7".
    ItemBar::Send Recorder()
    {
        return [this](const ItemBar::Message& message)
        { lines.push_back(std::string(message.name) + " " + std::to_string(message.slot) + " " + std::to_string(message.entry)); };
    }
};

// For frames where only the result or the selected slot matters.
const ItemBar::Send kNoSend = [](const ItemBar::Message&) {};

TEST(ItemBarTest, SelectionStopsAtBothEndsAndShowsTheBar)
{
    ItemBar bar;
    ItemBar::Input left = Frame();
    left.leftButton = true;
    // Starts from the hidden position, so reaching kShownY proves that the press raised the bar,
    // although the selection was already at slot 1 and could not move.
    ItemBar::Result result = bar.Update(ItemBar::kHiddenY, left, kNoSend);
    EXPECT_EQ(bar.AssignSlot(), 1);
    EXPECT_FALSE(result.selectorMoves);
    EXPECT_NEAR(result.y, ItemBar::kShownY, 1e-6f);
    ItemBar::Input key = Frame();
    // numberKeys counts from zero while slots count from one: index 5 is the key "6" and selects
    // slot 6.
    key.numberKeys[5] = true;
    bar.Update(result.y, key, kNoSend);
    ItemBar::Input right = Frame();
    right.rightButton = true;
    // Passes kHiddenY again instead of the last y, to see the right button raise the bar at the
    // upper end as well.
    result = bar.Update(ItemBar::kHiddenY, right, kNoSend);
    EXPECT_EQ(bar.AssignSlot(), 6);
    EXPECT_NEAR(result.y, ItemBar::kShownY, 1e-6f);
    EXPECT_FALSE(result.selectorMoves) << "a bar button at its end leaves the selector";
    EXPECT_TRUE(bar.Update(ItemBar::kShownY, key, kNoSend).selectorMoves) << "a number key moves it, also to the slot it is on";

    float y = 0.0f;
    // A name must match exactly: "slot7" is past the last slot and "Slot 2" differs in case and
    // spacing. Both are refused and leave slot 6 selected.
    EXPECT_FALSE(bar.SwitchAssign("slot7", y));
    EXPECT_FALSE(bar.SwitchAssign("Slot 2", y));
    EXPECT_EQ(bar.AssignSlot(), 6);
    EXPECT_TRUE(bar.SwitchAssign("slot2", y));
    EXPECT_EQ(bar.AssignSlot(), 2);
}

TEST(ItemBarTest, TheBarSlidesAwayAndTheButtonComesOnce)
{
    ItemBar bar;
    // The idle time starts at 3: the bar leaves on the first frame.
    float y = ItemBar::kShownY;
    int shown = 0;
    // 90 frames of 1/60 s make 1.5 seconds, enough for the whole slide. Each y goes back in, as a
    // single frame covers only part of the way.
    for (int frame = 0; frame < 90; ++frame)
    {
        const ItemBar::Result result = bar.Update(y, Frame(), kNoSend);
        y = result.y;
        // Counts the frames that ask for the button. A total of 1 shows that showButton is a
        // signal for one frame, not a state that stays on while the bar is hidden.
        shown += result.showButton ? 1 : 0;
    }
    EXPECT_NEAR(y, ItemBar::kHiddenY, 1e-4f);
    EXPECT_EQ(shown, 1);

    // With a controller the button never shows; paused, the bar snaps away.
    ItemBar withController;
    ItemBar::Input input = Frame(1.0f);
    input.controllerConnected = true;
    EXPECT_FALSE(withController.Update(ItemBar::kShownY, input, kNoSend).showButton);
    ItemBar paused;
    ItemBar::Input stopped = Frame(0.0f);
    stopped.timeScale = 0.0f;
    // The key "3" is held during the pause; the slot still being 1 afterwards shows that it was
    // not read.
    stopped.numberKeys[2] = true;
    // Compared exactly, because with a frame time of 0 the bar cannot slide there: the position
    // has to be set outright.
    EXPECT_EQ(paused.Update(ItemBar::kShownY, stopped, kNoSend).y, ItemBar::kHiddenY);
    EXPECT_EQ(paused.AssignSlot(), 1);
}

TEST(ItemBarTest, UseGatesAndCounts)
{
    ItemBar bar;
    ItemBar::Input power = Frame();
    power.powerButton = true;
    // Runs one frame and returns how many messages it sent. The recorder is new for each call, so
    // counts don't add up, and the captures are references, so later changes to the bar and to the
    // input take effect.
    const auto uses = [&]()
    {
        Sent sent;
        bar.Update(0.0f, power, sent.Recorder());
        return sent.lines.size();
    };
    EXPECT_EQ(uses(), 1u);
    bar.SetCanUsePower(false);
    EXPECT_EQ(uses(), 0u);
    // Each gate is opened again before the next one is closed, so every 0 below has a single
    // cause.
    bar.SetCanUsePower(true);
    bar.SetReincarnationType(2);
    EXPECT_EQ(uses(), 0u);
    bar.SetReincarnationType(0);
    power.hasPlayer = false;
    EXPECT_EQ(uses(), 0u);

    // UpdateSlotId and Entry count slots from zero, so index 2 is the third slot and 6 is already
    // out of range and refused. AssignSlot, by contrast, counts from one.
    EXPECT_TRUE(bar.UpdateSlotId(2, 102, 1));
    EXPECT_FALSE(bar.UpdateSlotId(6, 1, 1));
    EXPECT_EQ(bar.Entry(2), 102);
    // A number appears only from two items up; an empty slot and a single item both show no text.
    EXPECT_EQ(ItemBar::AmountText(0), "");
    EXPECT_EQ(ItemBar::AmountText(1), "");
    EXPECT_EQ(ItemBar::AmountText(2), "2");
}

TEST(ItemBarTest, TouchZone)
{
    // 1136 x 640: the zone is 756 < x < 908, y < 160.
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The edges themselves are outside: 756, 908 and y 160 fail, while 757 and 159 are just
    // within.
    const Case cases[] = {{800, 50, true}, {757, 159, true}, {756, 50, false}, {908, 50, false}, {800, 160, false}, {100, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemBar::InPowerZone(c.x, c.y, 1136, 640), c.inside) << c.x << "," << c.y;
}

// One frame of the bar from slot 1, whose entry is 7 (slot 2 holds 8 and
// so on): every touch sends its own messages in the touches' order, then
// the power button; all go with the slot selected before the frame's
// selection keys; of several number keys the last tested ("6" last) wins.
TEST(ItemBarTest, AFramesUsesGoBeforeItsSelection)
{
    using Touch = ItemBar::Touch;
    // The first flag says the touch is in the power zone, the second that the finger was lifted.
    // With neither set the touch sends nothing, as the case with a moved finger between two lifted
    // ones shows.
    const Touch inZone{true, false}, lifted{false, true}, moved{false, false};
    struct Case
    {
        const char* what;
        std::vector<Touch> touches;
        bool power;
        // The digits printed on the keys, 1 to 6; the loop below takes one off to get the index.
        std::vector<int32_t> keys;
        bool left, right;
        bool hasPlayer;
        // A toad is set up as a bar whose power may not be used. That stops uses but not the
        // message for a lifted finger.
        bool toad;
        std::vector<std::string> sent;
        int32_t slotAfter;
    };
    // Slot 1 and entry 7, because the loop below gives index 0 the entry 7. A message sent after
    // the selection had changed would carry another pair, for example "3 9" after the key "3".
    const std::string use = "checkAssignType 1 7", up = "mobilePowerButtonUp 1 7";
    // The order of the selection steps shows in the case with keys 2 and 5 and the left button:
    // the keys give slot 5, then left steps to 4. With left first, the bar would stay at 1 and end
    // at 5.
    const Case cases[] = {
        {"the power button and a key", {}, true, {3}, false, false, true, false, {use}, 3},
        {"a touch in the zone and the right button", {inZone}, false, {}, false, true, true, false, {use}, 2},
        {"a lifted finger and a key", {lifted}, false, {4}, false, false, true, false, {up}, 4},
        {"two touches in the zone", {inZone, inZone}, false, {}, false, false, true, false, {use, use}, 1},
        {"two lifted fingers", {lifted, moved, lifted}, false, {}, false, false, true, false, {up, up}, 1},
        {"touches in their order, then the button", {lifted, inZone}, true, {}, false, false, true, false, {up, use, use}, 1},
        {"several number keys", {}, false, {2, 5}, false, false, true, false, {}, 5},
        {"number keys, then the bar buttons", {}, false, {2, 5}, true, false, true, false, {}, 4},
        {"no deer yet (a network game before it comes)", {inZone, lifted}, true, {6}, false, false, false, false, {}, 6},
        {"a toad lets go but uses nothing", {inZone, lifted}, true, {}, false, false, true, true, {up}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ItemBar bar;
        for (int32_t index = 0; index < ItemBar::kSlots; ++index)
            bar.UpdateSlotId(index, 7 + index, 1);
        bar.SetCanUsePower(!c.toad);
        ItemBar::Input input = Frame();
        input.touches = c.touches;
        input.powerButton = c.power;
        for (int32_t key : c.keys)
            input.numberKeys[key - 1] = true;
        input.leftButton = c.left;
        input.rightButton = c.right;
        input.hasPlayer = c.hasPlayer;
        Sent sent;
        const ItemBar::Result result = bar.Update(ItemBar::kHiddenY, input, sent.Recorder());
        EXPECT_EQ(sent.lines, c.sent);
        EXPECT_EQ(bar.AssignSlot(), c.slotAfter);
        // This shortcut holds because every case starts at slot 1 and none presses the key "1",
        // which would move the selector without changing the slot.
        EXPECT_EQ(result.selectorMoves, c.slotAfter != 1);
    }

    // Another form uses nothing and lets go of nothing; paused, the bar
    // reads no input at all.
    ItemBar deerless;
    // Unlike the toad above, this form also keeps back the message for a lifted finger.
    deerless.SetReincarnationType(2);
    ItemBar::Input touched = Frame();
    touched.touches = {inZone, lifted};
    touched.powerButton = true;
    // Shared by both bars below, so one check at the end covers the two of them.
    Sent none;
    deerless.Update(ItemBar::kShownY, touched, none.Recorder());
    ItemBar paused;
    // Only the time scale changes; the frame time stays above zero, so it is the scale that marks
    // the pause.
    touched.timeScale = 0.0f;
    paused.Update(ItemBar::kShownY, touched, none.Recorder());
    EXPECT_TRUE(none.lines.empty());
}

// A use the deer answers at once (the inventory takes the last of the
// stack off the bar) is seen by the next message of the same frame.
TEST(ItemBarTest, EachMessageCarriesTheEntryAsItIsSent)
{
    ItemBar bar;
    bar.UpdateSlotId(0, 12, 1);
    ItemBar::Input input = Frame();
    // The second touch is in the zone and lifted in the same frame, so it sends a use and then the
    // release, three messages in all with the first touch.
    input.touches = {{true, false}, {true, true}};
    std::vector<std::string> sent;
    // The callback changes the bar while Update is still running. The first message carries 12 and
    // empties the slot, so the next two must carry 0; an entry read once at the start of the frame
    // would give 12 three times. An empty slot does not hold a use back.
    bar.Update(ItemBar::kShownY, input,
               [&](const ItemBar::Message& message)
               {
                   sent.push_back(std::string(message.name) + " " + std::to_string(message.entry));
                   if (std::string(message.name) == "checkAssignType" && message.entry == 12)
                       bar.UpdateSlotId(0, 0, 0);
               });
    EXPECT_EQ(sent, (std::vector<std::string>{"checkAssignType 12", "checkAssignType 0", "mobilePowerButtonUp 0"}));
}

TEST(ItemBarTest, BringBackButtonFollowsTheController)
{
    // Update takes whether a controller is connected and returns the change to make: -1 to switch
    // the button off, 1 to switch it on, 0 when nothing changed. The button starts enabled, so the
    // first call without a controller returns 0.
    ItemBarButton button;
    EXPECT_EQ(button.Update(false), 0);
    EXPECT_EQ(button.Update(true), -1);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.Update(true), 0);
    EXPECT_EQ(button.Update(false), 1);
    EXPECT_TRUE(button.IsEnabled());
}

// The bar on the scene: without its selector only a selection stops with an
// error, so the frames between run whole and the bring-back button comes;
// the power button starts with slot 1's icon, even over "button-mobile".
TEST(ItemBarScriptTest, WithOrWithoutASelectorTheBarSlidesAndThePowerButtonStartsWithSlotOne)
{
    for (bool withSelector : {true, false})
    {
        SCOPED_TRACE(withSelector ? "with a selector" : "without a selector");
        ScriptWorld world;
        std::string error;
        auto guiTexture = [&](const char* name) -> GUITexture&
        {
            GameObject& object = world.Make(name);
            EXPECT_NE(AddComponent(object, ClassID::GUITexture, nullptr, &error), nullptr) << error;
            return *object.QueryComponent<GUITexture>();
        };
        std::vector<Texture2D*> pictures;
        // These textures are created directly, not through the world, so each one is remembered
        // and destroyed at the end of the pass. The order in the list matters: the power button's
        // own picture comes first, the slots' icons after it.
        auto picture = [&](const char* name)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
            texture->Reset();
            texture->AwakeAfterLoad(kAwakeCreatedFromCode);
            texture->SetName(name);
            pictures.push_back(texture);
            return texture;
        };
        GUITexture& back = guiTexture("ItemBarButton");
        ASSERT_NE(world.AddScript(back.GetGameObject(), "itemBarButton"), nullptr);
        GUITexture& power = guiTexture("PowerButton");
        power.SetTexture(picture("button-mobile"));
        GameObject& holder = world.Make("ItemBar");
        TrellisBehaviour* bar = world.AddScript(holder, "gameplaySelector");
        ASSERT_NE(bar, nullptr);
        auto* slots = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GUITexture>(), 6));
        for (uint32_t i = 0; i < 6; ++i)
        {
            // All six slots share one object name and one icon name, so the check further down
            // compares texture pointers, not names.
            GUITexture& slot = guiTexture("slot");
            slot.SetTexture(picture("icon"));
            // Script fields and arrays hold the script-side wrapper of a component, not the engine
            // object, hence the conversion here and for the fields below.
            slots->At(i) = static_cast<VelkoEngine::GUITexture*>(ScriptingWrapperFor(&slot));
        }
        ScriptField<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(bar, "slots") = slots;
        // In the second pass the field is left unset, which is the case where a selection would
        // raise the error.
        if (withSelector)
            ScriptField<VelkoEngine::GUITexture*>(bar, "selector") =
                static_cast<VelkoEngine::GUITexture*>(ScriptingWrapperFor(&guiTexture("Selector")));
        ScriptField<VelkoEngine::GUITexture*>(bar, "mobilePowerButton") =
            static_cast<VelkoEngine::GUITexture*>(ScriptingWrapperFor(&power));
        ScriptField<VelkoEngine::GameObject*>(bar, "itemBarButton") =
            static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&back.GetGameObject()));

        {
            // Set up before the frames run, so that it sees the errors they log.
            ConsoleLines errors("NullReferenceException");
            world.RunFor(1.0);
            EXPECT_EQ(errors.Seen(), 0);
        }
        // Index 0 is "button-mobile" and index 1 the icon made first in the slot loop, so this
        // shows that the script replaced the picture.
        EXPECT_EQ(power.GetTexture(), pictures[1]) << "slot 1's icon";
        EXPECT_NEAR(back.GetGameObject().QueryComponent<Transform>()->GetPosition().y, ItemBarButton::kShownY, 1e-6f);
        EXPECT_NEAR(holder.QueryComponent<Transform>()->GetPosition().y, ItemBar::kHiddenY, 1e-4f);
        for (Texture2D* texture : pictures)
            DestroyObjectWithChecks(texture, true);
    }
}
} // namespace
