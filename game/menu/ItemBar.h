#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The in-game row of six slots the deer uses its items and powers from: a
// selected slot, and a bar that slides off the bottom of the screen three
// seconds after the selection last changed.
class ItemBar
{
public:
    static constexpr int32_t kSlots = 6;
    static constexpr float kShownY = 0.065f;
    static constexpr float kHiddenY = -0.1f;

    // One touch of the frame: it began in the power zone, or it ended.
    struct Touch
    {
        bool beganInZone = false;
        bool ended = false;
    };

    struct Input
    {
        float timeScale = 1.0f;
        float deltaTime = 0.0f;
        std::vector<Touch> touches; // in the frame's order
        bool powerButton = false;
        std::array<bool, kSlots> numberKeys = {}; // "1" to "6" went down
        bool leftButton = false;
        bool rightButton = false;
        bool controllerConnected = false;
        bool hasPlayer = true;
    };

    // A message to the player: "checkAssignType" or "mobilePowerButtonUp",
    // with the selected slot and the entry it holds as it is sent.
    struct Message
    {
        const char* name = "";
        int32_t slot = 1;
        int32_t entry = 0;
    };
    using Send = std::function<void(const Message&)>;

    struct Result
    {
        float y = 0.0f;
        bool selectorMoves = false; // a number key, or a bar button short of its end
        bool showButton = false; // the bring-back button appears
    };

    // The on-screen power zone, in pixels from the bottom left of a screen
    // `width` x `height`: right of two thirds, left of four fifths, in the
    // bottom quarter.
    static bool InPowerZone(float x, float y, int32_t width, int32_t height)
    {
        return x > float((width / 3) * 2) && x < float((width / 5) * 4) && y < float(height / 4);
    }

    // One frame, from the bar's current height `y`: the frame's uses and
    // releases go to `send` one by one, before its selection keys move the
    // selection. What a use changes (the entry left in the slot) is in the
    // messages after it.
    Result Update(float y, const Input& input, const Send& send);

    void ResetBar(float& y);
    // The bar entry and amount the inventory gives bar index `index` (0 to
    // 5); false for an index out of range. The slot's count text.
    bool UpdateSlotId(int32_t index, int32_t entry, int32_t amount);
    static std::string AmountText(int32_t amount) { return amount <= 1 ? std::string() : std::to_string(amount); }
    // Selects slot "slot1" to "slot6" by its object name; false otherwise.
    bool SwitchAssign(const std::string& name, float& y);

    void SetReincarnationType(int32_t type) { m_ReincarnationType = type; }
    void SetCanUsePower(bool can) { m_CanUsePower = can; }
    bool CanUse(bool hasPlayer) const { return m_ReincarnationType == 0 && m_CanUsePower && hasPlayer; }

    int32_t AssignSlot() const { return m_AssignSlot; }
    int32_t SelectedEntry() const { return m_SlotId[m_AssignSlot - 1]; }
    int32_t Entry(int32_t index) const { return m_SlotId[index]; }
    int32_t Amount(int32_t index) const { return m_SlotAmount[index]; }

private:
    void Select(int32_t slot, float& y);

    int32_t m_AssignSlot = 1;
    float m_Counter = 3.0f;
    float m_GoTime = 0.0f;
    int32_t m_SlotId[kSlots] = {};
    int32_t m_SlotAmount[kSlots] = {};
    int32_t m_ReincarnationType = 0;
    bool m_CanUsePower = true;
    bool m_ShowingButton = false;
};

// The small on-screen button that brings the item bar back on a touch
// screen; a connected controller switches it off.
class ItemBarButton
{
public:
    static constexpr float kShownY = 0.055f;
    static constexpr float kHiddenY = -0.5f;
    static constexpr float kShownAlpha = 0.5f;

    // +1 to enable its texture, -1 to disable it, 0 nothing.
    int32_t Update(bool connected)
    {
        if (connected && m_IsEnabled)
        {
            m_IsEnabled = false;
            return -1;
        }
        if (!connected && !m_IsEnabled)
        {
            m_IsEnabled = true;
            return 1;
        }
        return 0;
    }
    bool IsEnabled() const { return m_IsEnabled; }

private:
    bool m_IsEnabled = true;
};
