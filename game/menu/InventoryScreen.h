#pragma once

#include <cstdint>
#include <optional>
#include <string>

class InventoryCarry;
class InventoryModel;

// Where the inventory screen's selector frame is.
enum class InventoryRegion
{
    kItem,    // grid slots 1 to 15, five per row
    kAssign,  // bar slots 1 to 6
    kPower,   // power slots 1 to 10 on the antlers (1 to 5 dark)
    kSkill,   // skill list 1 to 4
    kJournal, // the journal button
    kMenu,    // the button back to the title menu
};

// The keyboard and controller side of the inventory screen: the selector's
// moves between the screen's regions, and picking up and putting down with
// the confirm button. The moves reach exactly the power slots the age stage
// shows.
class InventorySelector
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void LoadTitleMenu() {}
        // The journal button opens the journal over a hidden screen.
        virtual void OpenJournal() {}
        virtual void Log(const std::string&) {}
    };

    InventorySelector(InventoryModel& inventory, InventoryCarry& carry, Listener& listener);

    // Nothing carried: the selector moves.
    void SelectorUp();
    void SelectorDown();
    void SelectorLeft();
    void SelectorRight();
    // A stack carried: its target moves (1 to 15 grid, 16 to 21 bar 1 to 6).
    void ItemUp();
    void ItemDown();
    void ItemLeft();
    void ItemRight();
    // A power carried: the bar slot it goes to.
    void PowerLeft();
    void PowerRight();
    // The confirm button: picks up, or puts down what is carried.
    // `powerEarned` is the answer for the selected power slot.
    void CheckSelectorId(bool powerEarned);

    // One frame's direction input, as the screen reads it: carried stacks
    // and powers move their target, otherwise the selector moves.
    void Direction(int32_t dx, int32_t dy);

    void MoveTo(InventoryRegion region, int32_t position);
    InventoryRegion Region() const { return m_Region; }
    int32_t SelectId() const { return m_SelectId; }
    void SetPowerLimit(int32_t limit) { m_PowerLimit = limit; }
    int32_t PowerLimit() const { return m_PowerLimit; }

    bool AssigningPower() const { return m_AssigningPower; }
    bool AssigningItem() const { return m_AssigningItem; }
    bool ItemInItem() const { return m_ItemInItem; }
    int32_t SelectItemId() const { return m_SelectItemId; }
    int32_t SelectPowerId() const { return m_SelectPowerId; }
    bool CanJournal() const { return m_CanJournal; }
    void SetCanJournal(bool can) { m_CanJournal = can; }

private:
    // The carry learns which keyboard carry is under way before each call.
    void ShareFlags();

    InventoryModel& m_Inventory;
    InventoryCarry& m_Carry;
    Listener& m_Listener;
    InventoryRegion m_Region = InventoryRegion::kItem;
    int32_t m_SelectId = 1;
    int32_t m_PowerLimit = 2;
    int32_t m_SelectPowerId = 1;
    int32_t m_SelectItemId = 1;
    bool m_AssigningPower = false;
    bool m_AssigningItem = false;
    bool m_ItemInItem = false;
    bool m_OldFromItem = false;
    bool m_TakenFromAntlers = false;
    bool m_CanJournal = true;
};

// Stick latches: a stick held over in one direction moves the selector once
// until it comes back to rest.
struct InventoryStick
{
    bool canMoveLeft = true;
    bool canMoveRight = true;
    bool canMoveUp = true;
    bool canMoveDown = true;

    // The directions of one frame from the buttons that went down and the
    // axes' values (`vertical` below 0 is up); `restX`/`restY` tell that no
    // horizontal/vertical axis (stick or pads) leans that way.
    struct Moves
    {
        bool up = false, down = false, left = false, right = false;
    };
    struct Frame
    {
        bool upButton = false, downButton = false, leftButton = false, rightButton = false;
        float horizontal = 0.0f, vertical = 0.0f;
        bool noneLeft = true, noneRight = true, noneUp = true, noneDown = true;
    };
    Moves Update(const Frame& frame);
};

// The pages beside the slots: skills, powers and statistics.
namespace InventoryPages
{
// Power slots the age stage (the slot's "deerType") offers: 2, 4, 6, 8, 10.
int32_t PowerLimitFor(int32_t deerType);
// The screen's background entry for the age stage.
int32_t BackgroundFor(int32_t deerType);
// Power slot 1 to 10 earned at these ranks.
bool PowerEarned(int32_t slot, int32_t darkRank, int32_t lightRank);
// Power slot 1 to 10 shown under this limit.
bool PowerShown(int32_t slot, int32_t powerLimit);
// A skill list entry: its name once learned (value 1), "???" before.
std::string SkillName(int32_t skill, int32_t value);

struct Knowledge
{
    int32_t darkPowerRank = 0;
    int32_t lightPowerRank = 0;
    int32_t skills[4] = {}; // jump, dash, razor, antler
};
// The info line for an item (1 to 19), a power (101 to 110) or a skill
// (1001 to 1004): empty for 0 and for what is not earned yet; nothing (the
// line stays as it is) for an identifier without a description.
std::optional<std::string> InfoText(int32_t id, const Knowledge& knowledge);

std::string DaysLine(int32_t days);
std::string SavedLine(int32_t deerSaved);
std::string DistanceLine(float meters);
} // namespace InventoryPages

namespace VelkoEngine
{
struct GameObject;
}

// The distance the deer travelled as the inventory screen on `holder`
// counts it; nothing when `holder` carries none.
std::optional<float> InventoryDistanceTraveled(VelkoEngine::GameObject* holder);
