// The deer comes back from an animal form: the slot's form is the deer's
// again and the play scene opens.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"

namespace returnDeerLoaderFile
{
using namespace WorldScripts;

struct returnDeerLoader : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        PlayerPrefs::SetInt(Text(SlotKey("reincarnationType", saveNum)), 0);
        VelkoEngine::Application::LoadLevel(Text("mainLevel"));
    }
};

const GameScript<returnDeerLoader> s_ReturnDeerLoader("returnDeerLoader", [](auto& c) { c.Field("saveNum", &returnDeerLoader::saveNum); });
} // namespace returnDeerLoaderFile
