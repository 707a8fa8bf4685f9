// The actor kit's record of one block the level generator may lay.
#include "game/actors/LevelBlock.h"

#include "game/GameScripts.h"

namespace ActorKitScripts
{
const Trellis::ClassRegistrationOf<LevelBlock> s_LevelBlock(kGameAssemblyName, "", "LevelBlock",
                                                            [](auto& c)
                                                            {
                                                                c.Serializable();
                                                                c.Field("Prefab", &LevelBlock::Prefab);
                                                                c.Field("Length", &LevelBlock::Length);
                                                            });
} // namespace ActorKitScripts
