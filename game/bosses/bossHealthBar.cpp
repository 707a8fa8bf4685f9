// The health bar a boss creates when its fight starts.
#include "game/GameScripts.h"
#include "game/bosses/BossBar.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/Camera.h"

namespace bossHealthBarFile {
using namespace EnemyScripts;
using VelkoEngine::GUITexture;

struct bossHealthBar : VelkoEngine::TrellisBehaviour
{
    GameObject* healthBar = nullptr;

    GameObject* target = nullptr;
    bool canDelete = false;
    BossBar bar;
    GameObject* boss = nullptr;
    bool hadBoss = false;
    bool leaving = false;
    VelkoEngine::Camera* view = nullptr;

    void Start() {}

    // The frame and its filling shown while the boss is in the gameplay
    // camera's frame; before a boss is named or without a camera, always.
    // A boss destroyed with its block never sends "deleteBar": its bar hides
    // then, and offline it goes, as no fight is left for it to show (a
    // networked bar is the host's to remove). False when the bar goes.
    bool ShowWithBoss()
    {
        const bool bossGone = hadBoss && !Exists(boss) && !leaving;
        if (bossGone && !InNetworkGame())
        {
            Object::Destroy(gameObject());
            return false;
        }
        if (!Exists(view))
            if (GameObject* camera = Find("001 - Camera/Gameplay Camera"); Exists(camera))
                view = EngineComponent<VelkoEngine::Camera>(camera->transform(), "Camera");
        bool shown = !bossGone;
        if (Exists(boss) && Exists(view))
        {
            const Vector3 at = view->WorldToViewportPoint(boss->transform()->position());
            shown = BossInView(at.x, at.y, at.z);
        }
        GUITexture* fill = EngineComponent<GUITexture>(healthBar->transform(), "GUITexture");
        Transform* frame = healthBar->transform()->parent();
        GUITexture* frameTexture = Exists(frame) ? EngineComponent<GUITexture>(frame, "GUITexture") : nullptr;
        for (GUITexture* texture : {fill, frameTexture})
            if (Exists(texture) && texture->enabled() != shown)
                texture->set_enabled(shown);
        return true;
    }

    void Update()
    {
        const BossBar::Filling filling = bar.Step(VelkoEngine::Time::deltaTime());
        if (!Exists(healthBar))
        {
            PrintError("bossHealthBar: no filling to show the health on");
            return;
        }
        if (!ShowWithBoss())
            return;
        Transform* fill = healthBar->transform();
        Vector3 scale = fill->localScale();
        scale.x = filling.scaleX;
        fill->set_localScale(scale);
        Vector3 position = fill->localPosition();
        position.x = filling.positionX;
        fill->set_localPosition(position);
        if (canDelete && !Exists(target))
            Object::Destroy(gameObject());
    }

    void getBossHealth(int32_t total) { bar.SetTotal(total); }
    void getBoss(GameObject* fighter)
    {
        boss = fighter;
        hadBoss = Exists(fighter);
    }
    void updateHealth(int32_t health) { bar.Update(health); }
    void getTarget(GameObject* other)
    {
        target = other;
        canDelete = true;
    }

    ScriptEnumerator* deleteBar()
    {
        Print("bar received message");
        leaving = true;
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Object::Destroy(gameObject());
    }
};

const GameScript<bossHealthBar> s_BossHealthBar("bossHealthBar", [](auto& c) {
    c.Field("healthBar", &bossHealthBar::healthBar);
    c.template Method<&bossHealthBar::getBossHealth>("getBossHealth").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHealthBar::updateHealth>("updateHealth").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHealthBar::getTarget>("getTarget");
    c.template Method<&bossHealthBar::getBoss>("getBoss");
    c.template Method<&bossHealthBar::deleteBar>("deleteBar").template Attribute<VelkoEngine::RPC>();
});
} // namespace bossHealthBarFile
