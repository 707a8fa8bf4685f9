// The inventory's invisible on-screen button at the top left, through the
// engine's GUI events: it acts as a GUI button does, on the release over it
// of a press on it.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/InputEvent.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace InventoryOnScreenButtonTestsFile
{
struct InventoryOnScreenButton : testing::Test
{
    void SetUp() override
    {
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        GetScreenManager().SetBackBufferSize(1136, 640);
        GetGUIEventManager().Clear();
        GetGUIState().globalState->hotControl = 0;
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        GetGUIState().globalState->hotControl = 0;
        GetScreenManager().SetBackBufferSize(m_SavedWidth, m_SavedHeight);
    }

    // A mouse event at a point in GUI coordinates (origin top left).
    static void Mouse(int type, float x, float y)
    {
        InputEvent event;
        event.SetType(type);
        event.mousePosition = Vector2f(x, y);
        GetGUIEventManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        GetGUIEventManager().Clear();
    }
    static void Click(float x, float y)
    {
        Mouse(kEventMouseDown, x, y);
        Mouse(kEventMouseUp, x, y);
    }

    int m_SavedWidth = 0;
    int m_SavedHeight = 0;
};

TEST_F(InventoryOnScreenButton, AReleaseOverTheButtonOfAPressOnItTogglesTheScreen)
{
    ScriptWorld world;
    GameObject& gui = world.Make("GUI");
    GameObject& holder = world.Make("Inventory");
    holder.QueryComponent<Transform>()->SetParent(gui.QueryComponent<Transform>());
    TrellisBehaviour* inventory = world.AddScript(holder, "inventoryManager");
    ASSERT_NE(inventory, nullptr);
    // The scene's elements are missing: its start stops at the first, the
    // screen stays locked until told.
    world.RunFrame(0.02);
    const auto send = [&](const char* message)
    {
        auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&holder));
        wrapper->SendMessage(WorldScripts::Text(message), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver);
    };
    bool& open = ScriptField<bool>(inventory, "inventoryOn");
    // The button covers x 29.1 to 104.3, y 24.6 to 100.6 of the 1136 x 640 view.
    const float x = 60.0f, y = 60.0f;
    Click(x, y);
    EXPECT_FALSE(open) << "locked";
    send("unlockInventory");

    Mouse(kEventMouseDown, x, y);
    EXPECT_FALSE(open) << "a press alone does nothing";
    Mouse(kEventMouseUp, x + 20.0f, y + 20.0f);
    EXPECT_TRUE(open) << "released over the button";
    Click(x, y);
    EXPECT_FALSE(open) << "the second click closes it";

    // Pressed on it, released beside it; pressed beside it, released on it.
    Mouse(kEventMouseDown, x, y);
    Mouse(kEventMouseUp, 300.0f, 300.0f);
    EXPECT_FALSE(open);
    Mouse(kEventMouseDown, 20.0f, y);
    Mouse(kEventMouseUp, x, y);
    EXPECT_FALSE(open);
    Click(x, 110.0f);
    EXPECT_FALSE(open) << "below the button";
}
} // namespace InventoryOnScreenButtonTestsFile
