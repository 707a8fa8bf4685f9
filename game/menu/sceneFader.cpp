// The game scene's full-screen fade cover: it clears as the scene starts
// and darkens into the scene that follows a death, a punishment, the
// game's end or a network game's end.
#include <memory>

#include "Platform/Trellis/TrellisException.h"
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"

namespace sceneFaderFile {
using namespace MenuScripts;

struct sceneFader : VelkoEngine::TrellisBehaviour
{
    bool isFinished = false;
    int32_t saveNum = 0;
    std::unique_ptr<SceneFade> model;

    SceneFade& Model()
    {
        if (model == nullptr)
            model = std::make_unique<SceneFade>();
        return *model;
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        Show(OwnTexture(this), true);
        StartCoroutine(fadeInDelay());
    }

    // The scene shows covered for a second before it clears.
    ScriptEnumerator* fadeInDelay()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Model().StartClearing();
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        GUITexture* cover = OwnTexture(this);
        if (Model().Finished() || !Alive(cover))
            return;
        const bool server = VelkoEngine::Network::isServer();
        const SceneFade::Result result = Model().Step(cover->color().a, dt, server || VelkoEngine::Network::isClient(), server);
        SetAlpha(cover, result.alpha);
        isFinished = Model().Finished();
        for (SceneFade::Ending ending : result.endings)
            End(ending);
    }

    void End(SceneFade::Ending ending)
    {
        switch (ending)
        {
        case SceneFade::Ending::kDeathScene:
            VelkoEngine::Application::LoadLevel(Text("deathScene"));
            break;
        case SceneFade::Ending::kPunish:
            VelkoEngine::Application::LoadLevel(Text("punish"));
            break;
        case SceneFade::Ending::kDeleteGame:
            loadMenu();
            break;
        case SceneFade::Ending::kEndGame:
            Broadcast(WorldSaver(), "doProphecySave");
            break;
        case SceneFade::Ending::kDeerReturn:
            VelkoEngine::Application::LoadLevel(Text("returnDeer"));
            break;
        case SceneFade::Ending::kNetworkGameOver:
            // The host takes every peer there, a late one too; a client
            // waits for the host's word.
            // Without its network view the ending stops with a null-reference error.
            if (!CallOnView(gameObject(), "loadGameOver", VelkoEngine::RPCMode::AllBuffered))
                throw Trellis::NullReferenceException();
            break;
        case SceneFade::Ending::kNone:
            break;
        }
    }

    void doFade() { Model().DoFade(); }
    void doPunishFade() { Model().DoPunishFade(); }
    void doDeleteFade() { Model().DoDeleteFade(); }
    void doEndFade() { Model().DoEndFade(); }
    void deerReturnFade() { Model().DeerReturnFade(); }
    void networkFade(VelkoEngine::NetworkMessageInfo info)
    {
        if (CalledByHost(info, "networkFade"))
            Model().NetworkFade();
    }
    void loadGameOver(VelkoEngine::NetworkMessageInfo info)
    {
        if (!CalledByHost(info, "loadGameOver"))
            return;
        // The host's score goes to the game-over screen's view, which this
        // level lacks: what the host sends next waits until the screen is
        // loaded (the session takes it up again there).
        if (VelkoEngine::Network::isClient())
            MultiplayerSession::SetMessageQueueRunning(false);
        VelkoEngine::Application::LoadLevel(Text("mp-gameover"));
    }
    void loadMenu()
    {
        Broadcast(WorldSaver(), "deleteGame");
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }

    // The world's generator and saver; without it the ending that needs it
    // stops with a null-reference error (a deleted game does not reach the
    // title menu).
    static GameObject* WorldSaver()
    {
        GameObject* saver = Find("Generators/MainTerrain");
        if (!Alive(saver))
            throw Trellis::NullReferenceException();
        return saver;
    }
};

const GameScript<sceneFader> s_SceneFader("sceneFader", [](auto& c) {
    c.template Method<&sceneFader::doFade>("doFade");
    c.template Method<&sceneFader::doPunishFade>("doPunishFade");
    c.template Method<&sceneFader::doDeleteFade>("doDeleteFade");
    c.template Method<&sceneFader::doEndFade>("doEndFade");
    c.template Method<&sceneFader::deerReturnFade>("deerReturnFade");
    c.template Method<&sceneFader::networkFade>("networkFade").template Attribute<VelkoEngine::RPC>();
    c.template Method<&sceneFader::loadGameOver>("loadGameOver").template Attribute<VelkoEngine::RPC>();
    c.template Method<&sceneFader::loadMenu>("loadMenu");
    c.template Method<&sceneFader::fadeInDelay>("fadeInDelay");
});
} // namespace sceneFaderFile
