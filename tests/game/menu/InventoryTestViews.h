#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/menu/InventoryCarry.h"

// Stand-ins for what the inventory draws: the bar's pictures and the
// achievements it reports, and the picture carried at the pointer.
class QuietSlots final : public InventoryView
{
public:
    void ItemPicture(int32_t, int32_t) override {}
    void BarPicture(int32_t slot, int32_t entry) override { barPictures.push_back({slot, entry}); }
    void ItemAmountText(int32_t, int32_t) override {}
    void BarAmountText(int32_t, int32_t) override {}
    void BarSlot(int32_t, int32_t, int32_t) override {}
    void CompletedAchievement(const std::string& name) override { achievements.push_back(name); }
    std::vector<std::pair<int32_t, int32_t>> barPictures;
    std::vector<std::string> achievements;
};

class Pointer final : public InventoryCarry::View
{
public:
    void MousePicture(int32_t entry) override { picture = entry; }
    void MouseAmount(int32_t amount) override { amounts.push_back(amount); }
    void DropItem(int32_t id) override { dropped.push_back(id); }
    int32_t picture = 0;
    std::vector<int32_t> amounts;
    std::vector<int32_t> dropped;
};
