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
    VelkoEngine::Camera* view = nullptr;

    void Start() {}

    // The frame and its filling shown while the boss is in the gameplay
    // camera's frame; without a boss or a camera, always.
    void ShowWithBoss()
    {
        if (!Exists(view))
            if (GameObject* camera = Find("001 - Camera/Gameplay Camera"); Exists(camera))
                view = EngineComponent<VelkoEngine::Camera>(camera->transform(), "Camera");
        bool shown = true;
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
    }

    void Update()
    {
        const BossBar::Filling filling = bar.Step(VelkoEngine::Time::deltaTime());
        if (!Exists(healthBar))
        {
            PrintError("bossHealthBar: no filling to show the health on");
            return;
        }
        ShowWithBoss();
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
    void getBoss(GameObject* fighter) { boss = fighter; }
    void updateHealth(int32_t health) { bar.Update(health); }
    void getTarget(GameObject* other)
    {
        target = other;
        canDelete = true;
    }

    ScriptEnumerator* deleteBar()
    {
        Print("bar received message");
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
