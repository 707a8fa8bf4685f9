// The two instruction texts shown with the slot row for a new game.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace newGameInfoFile {
using namespace MenuScripts;

struct newGameInfo : VelkoEngine::TrellisBehaviour
{
    GUIText* warning = nullptr;

    void Start()
    {
        SetText(OwnText(this), "Select the slot you\nwant to save your\nnew game in.");
        SetText(warning, "Warning: This will\noverwrite any content\nsaved in the slot you\nchoose!");
    }
};

const GameScript<newGameInfo> s_NewGameInfo("newGameInfo", [](auto& c) { c.Field("warning", &newGameInfo::warning); });
} // namespace newGameInfoFile
