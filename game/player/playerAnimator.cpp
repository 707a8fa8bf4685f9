// The deer's life stage in the scene: read from the slot at start, raised by
// "growUp", and shown as the stage's size. The texture sets, the flicker and
// the growth rays join when the scene draws.
#include "game/GameScripts.h"
#include "game/player/GrowthStages.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Vector3;

struct playerAnimator : VelkoEngine::TrellisBehaviour
{
    int32_t deerType = 0;
    float xScale = 0.0f;

    void Start()
    {
        deerType = GetScriptPreferences().GetInt(SlotKey("deerType", CurrentSlot()));
        getScale(deerType);
        if (deerType == GrowthStages::kElder && GrowthStages::ClaimAchievement(GetScriptPreferences(), "chooseElder"))
            Send(Find("achievementManager"), "completedAchievement", Text("chooseElder"));
    }

    void growUp()
    {
        const GrowthStages::GrowResult grown = GrowthStages::GrowUp(GetScriptPreferences(), CurrentSlot(), deerType);
        Grown(grown);
    }

    void growElder() { Grown(GrowthStages::GrowElder(GetScriptPreferences(), CurrentSlot(), deerType)); }

    void Grown(const GrowthStages::GrowResult& grown)
    {
        deerType = grown.stage;
        getScale(deerType);
        if (grown.checkAdult && GrowthStages::ClaimAchievement(GetScriptPreferences(), "allGrownUp"))
            Send(Find("achievementManager"), "completedAchievement", Text("allGrownUp"));
        Print("playerAnimator: the deer grew to stage " + std::to_string(deerType));
    }

    void getScale(int32_t stage)
    {
        VelkoEngine::Transform* transform = get_transform();
        const std::optional<StageScale> size = GrowthStages::FreeScale(stage);
        if (!size)
            return;
        if (stage != GrowthStages::kFawn)
        {
            const Vector3 position = transform->position();
            transform->set_position(Vector3(position.x, position.y + 0.25f, position.z));
        }
        transform->set_localScale(Vector3(size->x, size->y, size->z));
        xScale = size->x;
    }
};

const GameScript<playerAnimator> s_PlayerAnimator("playerAnimator", [](auto& c) {
    c.Field("deerType", &playerAnimator::deerType);
    c.template Method<&playerAnimator::growUp>("growUp");
    c.template Method<&playerAnimator::growElder>("growElder");
    c.template Method<&playerAnimator::getScale>("getScale");
});
} // namespace
