// Hides two pieces of the starting area's scenery once the player has
// passed it, and shows them again when the player comes back.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace firstTerrainFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;

struct firstTerrain : VelkoEngine::TrellisBehaviour
{
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    Ref<GameObject> player = nullptr;
    float checkCounter = 4.75f;
    bool isActive = true;

    void Start()
    {
        // Two deer share the starting area in a network game: its scenery stays.
        if (NetworkGame())
            set_enabled(false);
        player = GameObject::FindGameObjectWithTag(Text("Player"));
    }

    void Update()
    {
        checkCounter += VelkoEngine::Time::deltaTime();
        if (checkCounter <= 5.0f)
            return;
        checkCounter = 0.0f;
        if (!player)
            return;
        const float playerX = player->transform()->position().x;
        const float ownX = transform()->position().x;
        if (playerX > ownX && isActive)
            Show(false);
        else if (playerX < ownX && !isActive)
            Show(true);
    }

    void Show(bool shown)
    {
        for (Ref<GameObject> piece : {first, second})
        {
            if (piece)
                piece->SetActive(shown);
        }
        isActive = shown;
    }
};

const GameScript<firstTerrain> s_FirstTerrain("firstTerrain",
                                              [](auto& c)
                                              {
                                                  c.Field("first", &firstTerrain::first);
                                                  c.Field("second", &firstTerrain::second);
                                              });
} // namespace firstTerrainFile
