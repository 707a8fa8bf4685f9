// The lightning strike: a flash that shakes the camera, hits for 5 what
// is in it during its first quarter second, and fades out over 8 s.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// Two tracks run side by side: the Start coroutine shakes the camera, switches the hit trigger off
// and destroys the object, while Update dims the light and the picture a little each frame until
// then.
struct lightningStrike : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Light* lightningLight = nullptr;
    GameObject* cam = nullptr;

    ScriptEnumerator* Start()
    {
        cam = Find("001 - Camera/Gameplay Camera");
        Broadcast(cam, "startShaking", Boxed(0.5f));
        co_yield WaitForSeconds::New(0.25f);
        EnableCollider(this, false);
        co_yield WaitForSeconds::New(7.75f);
        // The 0.25 s of hitting and these 7.75 s make up the strike's 8 s.
        VelkoEngine::Object::Destroy(gameObject());
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (Exists(lightningLight))
            lightningLight->set_intensity(lightningLight->intensity() - dt * 8.0f);
        VelkoEngine::Renderer* picture = AnimalRenderer(this);
        VelkoEngine::Material* material = Exists(picture) ? picture->material() : nullptr;
        if (Exists(material))
        {
            MenuScripts::Color color = material->color();
            // This takes off 3.2 alpha a second at whatever frame rate: at dt 0.02 the step is
            // 0.064, and an alpha of 1 reaches 0 after about 0.31 s.
            color.a += dt / -2.5f * 8.0f;
            material->set_color(color);
        }
    }

    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotHit", Boxed<int32_t>(5)); }
};

const GameScript<lightningStrike> s_LightningStrike("lightningStrike",
                                                    [](auto& c) { c.Field("lightningLight", &lightningStrike::lightningLight); });
} // namespace PowerEffectScripts
