// The actor kit's level generator: blocks laid at random along x up to the
// level's length.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/actors/LevelBlock.h"
#include "game/actors/LevelRun.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Random.h"

namespace LevelGeneratorFile {
using namespace ActorKitSupport;
using namespace ActorKitScripts;

struct LevelGenerator : VelkoEngine::TrellisBehaviour
{
    int32_t LevelLength = 500;
    Vector3 StartingPosition;
    Trellis::ScriptArrayOf<LevelBlock*>* Blocks = nullptr;
    int32_t currentLength = 0;
    Vector3 currentPosition;

    void Start() { Draw(); }
    void Draw()
    {
        const int32_t count = Blocks != nullptr ? int32_t(Blocks->Length()) : 0;
        std::vector<int32_t> lengths;
        for (int32_t i = 0; i < count; ++i)
        {
            // A missing record or a width of 0 or less could never reach
            // the level's length.
            const LevelBlock* block = Blocks->At(size_t(i));
            if (block == nullptr || block->Length <= 0)
                return;
            lengths.push_back(block->Length);
        }
        if (lengths.empty())
            return;
        // Lays on from where the last call stopped: once the run is long
        // enough, another call lays nothing.
        const std::vector<LevelRun::Placed> run = LevelRun::Lay(
            LevelLength, lengths, [](int32_t blocks) { return VelkoEngine::Random::Range(0, blocks); }, currentLength);
        for (const LevelRun::Placed& placed : run)
        {
            if (currentLength == 0)
                currentPosition = StartingPosition;
            InstantiateAt(Blocks->At(size_t(placed.block))->Prefab, currentPosition);
            const int32_t length = lengths[size_t(placed.block)];
            currentPosition.x += float(length);
            currentLength += length;
        }
    }
};

const GameScript<LevelGenerator> s_LevelGenerator("LevelGenerator", [](auto& c) {
    c.Field("LevelLength", &LevelGenerator::LevelLength);
    c.Field("StartingPosition", &LevelGenerator::StartingPosition);
    c.Field("Blocks", &LevelGenerator::Blocks);
    c.Field("currentLength", &LevelGenerator::currentLength, Trellis::kFieldAttrPrivate);
    c.Field("currentPosition", &LevelGenerator::currentPosition, Trellis::kFieldAttrPrivate);
    c.template Method<&LevelGenerator::Draw>("Draw");
});
} // namespace LevelGeneratorFile
