/*
 * Turns direction and confirm input into moves of a selector frame and into pick-ups and
 * put-downs, and supplies the texts and limits for the pages beside the slots. InventoryStick
 * reduces a frame's buttons and axes to single moves, and InventorySelector::Direction sends a
 * move either to the selector or, during a carry, to the carry's target slot. CheckSelectorId then
 * starts or ends the carry through InventoryCarry, naming slots by strings such as "item7" or
 * "assign3". The selector's state is a region plus a position whose meaning depends on that
 * region. The InventoryPages functions keep no state and work from their arguments alone.
 */
#include "game/menu/InventoryScreen.h"

#include <algorithm>
#include <cstdio>

#include "game/menu/InventoryCarry.h"
#include "game/menu/InventoryModel.h"

namespace InventoryScreenFile
{
std::string GridName(int32_t slot)
{
    return "item" + std::to_string(slot);
}

std::string BarName(int32_t slot)
{
    return "assign" + std::to_string(slot);
}
} // namespace InventoryScreenFile
using InventoryScreenFile::BarName;
using InventoryScreenFile::GridName;

InventorySelector::InventorySelector(InventoryModel& inventory, InventoryCarry& carry, Listener& listener)
    : m_Inventory(inventory), m_Carry(carry), m_Listener(listener)
{
}

// Does no range check. CheckSelectorId indexes the model's arrays with the position minus 1, so
// grid positions must stay within 1 to 15 and bar positions within 1 to 6.
void InventorySelector::MoveTo(InventoryRegion region, int32_t position)
{
    m_Region = region;
    m_SelectId = position;
}

// The region is tested again in each block, so the order of the blocks decides whether one press
// moves once or twice. The grid and skill blocks come last: grid slot 1 leads to power 1, which
// the power block would otherwise send straight on to bar slot 1.
void InventorySelector::SelectorUp()
{
    using R = InventoryRegion;
    const int32_t limit = m_PowerLimit;
    bool skipPowers = false;
    // Powers 3 and 8 exist from limit 6 on. Below that, up from bar slots 1 and 6 does nothing.
    if (m_Region == R::kAssign && (m_SelectId == 1 || m_SelectId == 6) && limit > 4)
    {
        MoveTo(R::kPower, m_SelectId == 1 ? 3 : 8);
        // Without this the power block below would carry the same press on from 3 to 4 or 5.
        skipPowers = true;
    }
    if (!skipPowers && m_Region == R::kPower)
    {
        int32_t p = m_SelectId;
        bool stay = false;
        switch (p)
        {
        case 2: p = limit > 6 ? 4 : p; break;
        // PowerLimitFor gives even limits only, so 7 to 9 means 8 and above 8 means 10. From power
        // 3, limit 6 stays, limit 8 goes to 4 and limit 10 goes to 5.
        case 3: p = (limit >= 7 && limit <= 9) ? 4 : (limit > 8 ? 5 : p); break;
        case 4: p = limit > 8 ? 5 : p; break;
        case 7: p = limit > 6 ? 9 : p; break;
        case 8: p = (limit >= 7 && limit <= 9) ? 9 : (limit > 8 ? 10 : p); break;
        case 9: p = limit > 8 ? 10 : p; break;
        case 5:
        // The topmost powers; nothing lies above them.
        case 10: stay = true; break;
        default: break;
        }
        if (!stay)
        {
            MoveTo(R::kPower, p);
            // Powers 1 and 6 have no case in the switch, so they arrive here unchanged and lead to
            // the bar slot of the same number.
            if (p == 1 || p == 6)
                MoveTo(R::kAssign, p);
        }
    }
    // Powers 2 and 7 exist from limit 4 on; at limit 2 the menu and journal buttons have nothing
    // above them.
    if (m_Region == R::kMenu && limit > 2)
        MoveTo(R::kPower, 7);
    if (m_Region == R::kJournal && limit > 2)
        MoveTo(R::kPower, 2);
    if (m_Region == R::kItem)
    {
        // Rows hold five slots, so slot 8 goes up to slot 3. In the top row the outer slots lead
        // to powers 1 and 6, the middle three to the bar.
        if (m_SelectId >= 6)
            MoveTo(R::kItem, m_SelectId - 5);
        else if (m_SelectId == 1)
            MoveTo(R::kPower, 1);
        else if (m_SelectId == 5)
            MoveTo(R::kPower, 6);
        else
            MoveTo(R::kAssign, m_SelectId);
    }
    if (m_Region == R::kSkill)
    {
        // Placed after the journal block, so a press from the first skill rests on the journal
        // button.
        if (m_SelectId == 1)
            MoveTo(R::kJournal, 1);
        else if (m_SelectId == 2)
            MoveTo(R::kSkill, 1);
        else
            MoveTo(R::kSkill, m_SelectId - 1);
    }
}

// The grid and skill blocks run before the blocks that lead into those regions, so a move from a
// power or the bar into the grid isn't pushed on by another row.
void InventorySelector::SelectorDown()
{
    using R = InventoryRegion;
    bool skipJournal = false;
    bool skipBar = false;
    if (m_Region == R::kItem && m_SelectId < 11)
        MoveTo(R::kItem, m_SelectId + 5);
    if (m_Region == R::kSkill && m_SelectId < 4)
        MoveTo(R::kSkill, m_SelectId + 1);
    if (m_Region == R::kPower)
    {
        switch (m_SelectId)
        {
        case 1: MoveTo(R::kItem, 1); break;
        case 6: MoveTo(R::kItem, 5); break;
        case 2:
            MoveTo(R::kJournal, 1);
            // Keeps the journal block below from passing the same press on to the first skill.
            skipJournal = true;
            break;
        case 3:
            MoveTo(R::kAssign, 1);
            // Keeps the bar block below from moving on from bar slot 1 to power 1 in the same
            // press.
            skipBar = true;
            break;
        case 8:
            MoveTo(R::kAssign, 6);
            skipBar = true;
            break;
        case 4:
        // From 4 to 2 and from 9 to 7, passing over 3 and 8, which are reached sideways.
        case 9: MoveTo(R::kPower, m_SelectId - 2); break;
        case 5:
        case 10: MoveTo(R::kPower, m_SelectId - 1); break;
        case 7:
            MoveTo(R::kMenu, 1);
            skipBar = true;
            break;
        default: break;
        }
    }
    if (!skipJournal && m_Region == R::kJournal)
        MoveTo(R::kSkill, 1);
    if (!skipBar && m_Region == R::kAssign)
    {
        // Bar slots 2 to 4 lead to the grid slot of the same number and 5 shares slot 4. The ends,
        // 1 and 6, lead to the powers of the same number.
        if (m_SelectId >= 2 && m_SelectId <= 4)
            MoveTo(R::kItem, m_SelectId);
        else if (m_SelectId == 5)
            MoveTo(R::kItem, 4);
        else
            MoveTo(R::kPower, m_SelectId);
    }
}

void InventorySelector::SelectorLeft()
{
    using R = InventoryRegion;
    const int32_t limit = m_PowerLimit;
    if (m_Region == R::kItem)
    {
        // The first slot of each row (1, 6, 11) leads to skills 1, 2 and 3. Skill 4 is reached
        // only by going down the list.
        if (m_SelectId == 1)
            MoveTo(R::kSkill, 1);
        else if (m_SelectId == 6)
            MoveTo(R::kSkill, 2);
        else if (m_SelectId == 11)
            MoveTo(R::kSkill, 3);
        else
            MoveTo(R::kItem, m_SelectId - 1);
    }
    if (m_Region == R::kAssign)
    {
        if (m_SelectId == 1)
            MoveTo(R::kPower, limit > 2 ? 2 : 1);
        else
            MoveTo(R::kAssign, m_SelectId - 1);
    }
    if (m_Region == R::kPower)
    {
        const int32_t before = m_SelectId;
        int32_t p = before;
        switch (before)
        {
        case 1:
            MoveTo(R::kJournal, 1);
            return;
        case 3: p = limit > 8 ? 5 : ((limit >= 7 && limit <= 9) ? 4 : p); break;
        // The upper powers form a path: at limit 10, left from 9 goes to 10, then to 8, then to
        // bar slot 6.
        case 5: p = 4; break;
        case 10: p = 8; break;
        case 9: p = limit > 8 ? 10 : ((limit >= 7 && limit <= 9) ? 8 : p); break;
        case 6: p = 1; break;
        default: break;
        }
        MoveTo(R::kPower, p);
        // Power 8 leaves for the bar only if the press started there; arriving from 9 or 10 stops
        // on 8.
        if (p == 7 || (p == 8 && before == 8))
        {
            m_Listener.Log("going to assign should have happened");
            MoveTo(R::kAssign, 6);
        }
        return;
    }
    // Stands after the power block, which would otherwise send power 6 on to power 1.
    if (m_Region == R::kMenu)
        MoveTo(R::kPower, 6);
}

void InventorySelector::SelectorRight()
{
    using R = InventoryRegion;
    const int32_t limit = m_PowerLimit;
    // Slot 5 goes on to slot 6, the start of the next row; slot 15 is the end.
    if (m_Region == R::kItem && m_SelectId <= 14)
        MoveTo(R::kItem, m_SelectId + 1);
    // Skills 3 and 4 both lead to the third row, since the grid has only three rows.
    if (m_Region == R::kSkill)
        MoveTo(R::kItem, m_SelectId == 1 ? 1 : (m_SelectId == 2 ? 6 : 11));
    if (m_Region == R::kPower)
    {
        const int32_t before = m_SelectId;
        int32_t p = before;
        switch (before)
        {
        case 6:
            // The menu button; the position stays 6 and is not used there.
            MoveTo(R::kMenu, 6);
            return;
        case 10: p = 9; break;
        case 8: p = limit > 8 ? 10 : ((limit >= 7 && limit <= 9) ? 9 : p); break;
        case 5: p = 3; break;
        case 4: p = limit > 8 ? 5 : ((limit >= 7 && limit <= 9) ? 3 : p); break;
        case 1: p = 6; break;
        default: break;
        }
        MoveTo(R::kPower, p);
        // The mirror of the move to the left: power 3 leaves for the bar only when the press
        // started on it, while coming from 4 or 5 stops there.
        if (p == 2 || (p == 3 && before == 3))
            MoveTo(R::kAssign, 1);
        // Returning here keeps the bar block from moving the new bar slot 1 on to 2.
        return;
    }
    if (m_Region == R::kAssign)
    {
        if (m_SelectId == 6)
        {
            if (limit >= 3)
                MoveTo(R::kPower, 7);
            else
                MoveTo(R::kMenu, 1);
        }
        // From the menu button this leaves position 2 behind the hidden frame.
        if (m_SelectId <= 5)
            m_SelectId += 1;
        return;
    }
    if (m_Region == R::kJournal)
        MoveTo(R::kPower, 1);
}

// The target numbers run through the grid and on into the bar, 16 being bar slot 1. Up from the
// top row adds 15, so grid slot 3 goes to 18, bar slot 3; targets already in the bar stay.
void InventorySelector::ItemUp()
{
    if (m_SelectItemId <= 5)
        m_SelectItemId += 15;
    else if (m_SelectItemId <= 15)
        m_SelectItemId -= 5;
    // Recomputed after each move, because CheckSelectorId uses it to choose between dropping in
    // the grid and assigning to the bar.
    m_ItemInItem = m_SelectItemId <= 15;
}

void InventorySelector::ItemDown()
{
    if (m_SelectItemId <= 10)
        m_SelectItemId += 5;
    else if (m_SelectItemId >= 16 && m_SelectItemId <= 20)
        m_SelectItemId -= 15;
    else if (m_SelectItemId == 21)
        m_SelectItemId = 5;
    m_ItemInItem = m_SelectItemId <= 15;
}

void InventorySelector::ItemLeft()
{
    if (m_SelectItemId == 16)
        m_SelectItemId = 15;
    else if (m_SelectItemId > 1)
        m_SelectItemId -= 1;
    m_ItemInItem = m_SelectItemId <= 15;
}

void InventorySelector::ItemRight()
{
    // Right from grid slot 15 runs on into bar slot 1, and 21 is the end.
    if (m_SelectItemId <= 20)
        m_SelectItemId += 1;
    m_ItemInItem = m_SelectItemId <= 15;
}

void InventorySelector::PowerLeft()
{
    // The target stays within bar slots 1 to 6 and doesn't wrap around.
    if (m_SelectPowerId >= 2)
        m_SelectPowerId -= 1;
}

void InventorySelector::PowerRight()
{
    if (m_SelectPowerId <= 5)
        m_SelectPowerId += 1;
}

// A positive dy is up, the reverse of the sign used by InventoryStick's vertical axis. A diagonal
// makes the vertical move first, then the horizontal one. When something is carried but neither
// assigning flag is set, nothing moves.
void InventorySelector::Direction(int32_t dx, int32_t dy)
{
    // Read once, so both axes of a diagonal are treated alike.
    const bool carried = m_Carry.IsSelecting();
    if (dy > 0)
    {
        if (!carried)
            SelectorUp();
        else if (m_AssigningItem)
            ItemUp();
    }
    else if (dy < 0)
    {
        if (!carried)
            SelectorDown();
        else if (m_AssigningItem)
            ItemDown();
    }
    if (dx < 0)
    {
        // A carried power answers only to left and right, since its targets are the six bar slots
        // in one row.
        if (!carried)
            SelectorLeft();
        else if (m_AssigningPower)
            PowerLeft();
        else if (m_AssigningItem)
            ItemLeft();
    }
    else if (dx > 0)
    {
        if (!carried)
            SelectorRight();
        else if (m_AssigningPower)
            PowerRight();
        else if (m_AssigningItem)
            ItemRight();
    }
}

void InventorySelector::ShareFlags()
{
    m_Carry.assigningItem = m_AssigningItem;
    m_Carry.assigningPower = m_AssigningPower;
}

// Whether a press picks up or puts down depends on the carry's state, not on the region. The flags
// are shared before each call to the carry and once more at the end, so that the carry also sees
// what changed afterwards.
void InventorySelector::CheckSelectorId(bool powerEarned)
{
    using R = InventoryRegion;
    if (m_Region == R::kMenu)
        m_Listener.LoadTitleMenu();
    if (!m_Carry.IsSelecting())
    {
        switch (m_Region)
        {
        case R::kPower:
            if (powerEarned)
            {
                ShareFlags();
                m_Carry.TakePower(m_SelectId);
                m_TakenFromAntlers = true;
                // Taken from the carry's own state, so the flag stays false if TakePower didn't
                // start a carry.
                m_AssigningPower = m_Carry.IsSelecting();
            }
            break;
        case R::kItem:
            m_ItemInItem = true;
            // The target starts on the slot the stack came from, so confirming again at once puts
            // it back there.
            m_SelectItemId = m_SelectId;
            m_OldFromItem = true;
            // An empty slot starts no carry, though the target has still moved to it.
            if (m_Inventory.slotId[m_SelectId - 1] != 0)
            {
                m_AssigningItem = true;
                ShareFlags();
                m_Carry.SelectedItem(GridName(m_SelectId));
            }
            break;
        case R::kAssign:
        {
            m_ItemInItem = false;
            // Bar slots follow the 15 grid slots in the target numbering: bar slot 3 becomes 18.
            m_SelectItemId = m_SelectId + 15;
            m_OldFromItem = false;
            const int32_t entry = m_Inventory.assignId[m_SelectId - 1];
            // Decides which flag is set, and with it whether the target may enter the grid (items)
            // or stays on the bar (powers).
            if (entry >= kInventoryPowerEntry)
            {
                m_AssigningPower = true;
                m_TakenFromAntlers = false;
                ShareFlags();
                m_Carry.TakeAssign(BarName(m_SelectId));
            }
            else if (entry != 0)
            {
                m_AssigningItem = true;
                ShareFlags();
                m_Carry.TakeAssign(BarName(m_SelectId));
            }
            // A power lifted from the bar starts with its own slot as target.
            m_SelectPowerId = m_SelectId;
            break;
        }
        case R::kJournal:
            if (m_CanJournal)
            {
                // Presses alternate: one opens the journal and clears the flag, the next only sets
                // it again, unless SetCanJournal changes it in between.
                m_CanJournal = false;
                m_Listener.OpenJournal();
            }
            else
                m_CanJournal = true;
            break;
        default: break;
        }
        ShareFlags();
        return;
    }
    if (m_AssigningPower)
    {
        ShareFlags();
        m_Carry.SetAssign(BarName(m_SelectPowerId));
        // Cleared only after SetAssign, so the carry still sees the flag during the call; the
        // ShareFlags at the end passes on the cleared value.
        m_AssigningPower = false;
        m_TakenFromAntlers = false;
        // The selector follows the carry, so the frame ends up where the power was put.
        MoveTo(R::kAssign, m_SelectPowerId);
    }
    else if (m_AssigningItem)
    {
        if (m_ItemInItem)
        {
            ShareFlags();
            m_Carry.DroppedItem(GridName(m_SelectItemId));
            MoveTo(R::kItem, m_SelectItemId);
        }
        else
        {
            ShareFlags();
            // Takes the 15 grid slots off again: target 18 is "assign3".
            m_Carry.SetAssign(BarName(m_SelectItemId - 15));
            MoveTo(R::kAssign, m_SelectItemId - 15);
        }
        m_AssigningItem = false;
        m_Inventory.Save();
    }
    ShareFlags();
}

// An axis gives one move and closes its latch; the latch opens again when the matching none flag
// reports rest. Held up for three frames, the stick gives up once and then nothing. Buttons pass
// straight through and leave the latches alone.
InventoryStick::Moves InventoryStick::Update(const Frame& frame)
{
    Moves moves;
    moves.up = frame.upButton || (frame.vertical < 0.0f && canMoveUp);
    // The latch closes after the move was computed from it; the other way round the stick would
    // never move anything.
    if (frame.vertical < 0.0f && canMoveUp)
        canMoveUp = false;
    moves.down = frame.downButton || (frame.vertical > 0.0f && canMoveDown);
    if (frame.vertical > 0.0f && canMoveDown)
        canMoveDown = false;
    moves.left = frame.leftButton || (frame.horizontal < 0.0f && canMoveLeft);
    if (frame.horizontal < 0.0f && canMoveLeft)
        canMoveLeft = false;
    moves.right = frame.rightButton || (frame.horizontal > 0.0f && canMoveRight);
    if (frame.horizontal > 0.0f && canMoveRight)
        canMoveRight = false;
    // Runs after the moves, so a latch opened here counts from the next frame on. The none flag
    // must be false while the stick leans, or the move repeats every frame.
    if (frame.noneUp)
        canMoveUp = true;
    if (frame.noneDown)
        canMoveDown = true;
    if (frame.noneLeft)
        canMoveLeft = true;
    if (frame.noneRight)
        canMoveRight = true;
    return moves;
}

namespace InventoryPages
{
int32_t BackgroundFor(int32_t deerType)
{
    // Stages above 4 share the last background; only the upper end is limited.
    return std::min(deerType, 4);
}

int32_t PowerLimitFor(int32_t deerType)
{
    // Each stage adds one dark and one light power: stage 2 gives 6, that is slots 1 to 3 and 6 to
    // 8. Values outside 0 to 4 count as the nearest stage.
    return 2 * (std::clamp(deerType, 0, 4) + 1);
}

bool PowerEarned(int32_t slot, int32_t darkRank, int32_t lightRank)
{
    if (slot >= 1 && slot <= 5)
        return darkRank >= slot;
    // Light slots count from 6, so slot 8 needs light rank 3.
    if (slot >= 6 && slot <= 10)
        return lightRank >= slot - 5;
    return false;
}

bool PowerShown(int32_t slot, int32_t powerLimit)
{
    // Folds the light slots onto the dark ones: slot 8 gives 3 and needs a limit of at least 6,
    // just as slot 3 does.
    const int32_t k = slot <= 5 ? slot : slot - 5;
    return slot >= 1 && slot <= 10 && powerLimit >= 2 * k;
}

std::string SkillName(int32_t skill, int32_t value)
{
    static const char* const kNames[] = {"Double Jump", "Dash", "Razor Hoof", "Piercing Antler"};
    // The range is checked before the array is indexed.
    if (skill < 1 || skill > 4 || value != 1)
        return "???";
    return kNames[skill - 1];
}

namespace Descriptions
{
// One entry of the table that InfoText searches from the top. Powers carry 100 plus their slot and
// skills 1000 plus their number, as Earned expects.
struct Description
{
    int32_t id;
    const char* text;
};

// Name, then one to four short lines.
const Description kDescriptions[] = {
    {1, "- Bees -\nReleases a swarm of bees\nthat attack the enemies\naround you."},
    {2, "- Clover -\nBrings luck:\nyou find more items\nfor a while."},
    {3, "- Coffee Bean -\nA burst of energy:\nyou run faster\nfor a short time."},
    {4, "- Feather -\nAfter a jump\nyou glide gently down,\nfor a short time."},
    {5, "- Honeycomb -\nSweet and healing:\nhealth comes back quickly\nfor a short time."},
    {6, "- Lotus -\nGravity lets go of you\nfor a short time."},
    {7, "- Pinecone -\nA hard shell:\n50% chance to block an attack,\nfor a short time."},
    {8, "- Beehive -\nReleases a swarm of bees\nthat attack the enemies\naround you."},
    {9, "- Skunk Cabbage -\nDrop it and enemies\nkeep away from\nthe place where it lies."},
    {10, "- Toadstool -\nPlants a large mushroom\nthat you can\nbounce on."},
    {11, "- Witch Hazel -\nEnemies cannot hurt you\nfor a short time:\nyou are invulnerable."},
    {12, "- Falcon Egg -\nHatches a falcon\nthat fights\nyour enemies."},
    {13, "- Turtle Egg -\nHatches a turtle:\nspikes cannot hurt you\nwhile it is with you."},
    {14, "- Wings -\nYou can fly\nfor a short time."},
    {15, "- Lavender -\nIts scent attracts a mate."},
    {16, "- Life Essence -\nBrings you back to life\nafter you die."},
    {17, "- Moon Flower -\nTurns you into\na stealthy apparition."},
    {18, "- Cobra Venom -\nYour attacks do\nmuch more damage."},
    {19, "- Large Turnip -\nA huge meal:\nhunger is fully replenished."},
    {101, "- Fireball -\nHold the power button\nto charge a fireball,\nthen release it\nto set enemies on fire."},
    {102, "- Ice -\nFreezes the enemies\nin the area around you."},
    {103, "- Hail Storm -\nCalls a storm:\nice falls from the sky\nonto your enemies."},
    {104, "- Fire Shield -\nEnemies that touch you\nare set on fire."},
    {105, "- Lightning Strike -\nCalls down lightning:\nheavy damage to everything\nnear the strike."},
    {106, "- Light -\nActivates relics,\npulls blocks\nand frightens enemies."},
    {107, "- Growth -\nPlants a vine\nthat you can climb\nto reach higher places."},
    {108, "- Teleport -\nAn instant teleport\nin the direction\nyou are moving."},
    {109, "- Divine Antler -\nHeals everything\naround you."},
    {110, "- Tame -\nMakes the animals\naround you\nfriendly."},
    {1001, "- Double Jump -\nJump a second time\nin mid-air."},
    {1002, "- Dash -\nRun into breakable objects\nor enemies\nto damage them\nwith a burst of speed."},
    {1003, "- Razor Hoof -\nA powerful attack\nstraight down\nfrom the air."},
    {1004, "- Piercing Antler -\nYour antlers do\nextra damage when dashing."},
};

// Power 100 + n needs rank n of its side, so 103 needs dark rank 3 and 108 light rank 3, in step
// with PowerEarned. The strict and non-strict comparisons mean the same steps, since ranks are
// whole numbers.
bool Earned(int32_t id, const Knowledge& k)
{
    switch (id)
    {
    case 101: return k.darkPowerRank > 0;
    case 102: return k.darkPowerRank > 1;
    case 103: return k.darkPowerRank > 2;
    case 104: return k.darkPowerRank > 3;
    case 105: return k.darkPowerRank > 4;
    case 106: return k.lightPowerRank > 0;
    case 107: return k.lightPowerRank >= 2;
    case 108: return k.lightPowerRank > 2;
    case 109: return k.lightPowerRank > 3;
    case 110: return k.lightPowerRank >= 5;
    case 1001:
    case 1002:
    case 1003:
    // The cases above limit the index to 0 to 3.
    case 1004: return k.skills[id - 1001] != 0;
    // Items need no knowledge and are described at once.
    default: return true;
    }
}
} // namespace Descriptions

std::optional<std::string> InfoText(int32_t id, const Knowledge& knowledge)
{
    // Handled before the search: 0 has no table entry and would otherwise end as nullopt, leaving
    // the old text in place instead of clearing it.
    if (id == 0)
        return std::string();
    for (const Descriptions::Description& description : Descriptions::kDescriptions)
        if (description.id == id)
            return Descriptions::Earned(id, knowledge) ? std::string(description.text) : std::string();
    return std::nullopt;
}

std::string DaysLine(int32_t days)
{
    return "Days Survived: " + std::to_string(days);
}

std::string SavedLine(int32_t deerSaved)
{
    return "Deer Saved: " + std::to_string(deerSaved);
}

std::string DistanceLine(float meters)
{
    char text[48];
    // 12.34 becomes "Traveled: 12.3 Meters". The fixed words take 17 of the 47 usable characters,
    // leaving 30 for the number; a longer one is cut off, not written past the buffer.
    std::snprintf(text, sizeof(text), "Traveled: %.1f Meters", double(meters));
    return text;
}
} // namespace InventoryPages
