// The boot scene: it sets the frame rate and opens the title.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"

namespace gameLoaderFile
{
using namespace WorldScripts;

struct gameLoader : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        VelkoEngine::Application::set_targetFrameRate(60);
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<gameLoader> s_GameLoader("gameLoader");
} // namespace gameLoaderFile
