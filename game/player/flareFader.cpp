// The flare under the antler light: it grows and spins while the light is
// on and widens the light's reach with it.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// One number, size, drives the effect: FlareStep moves it each frame, and it becomes both the
// picture's scale and, times four, the radius of the parent's sphere collider. The two switch
// methods set isOn, and Update does the rest.
struct flareFader : VelkoEngine::TrellisBehaviour
{
    bool isOn = false;
    GameObject* target = nullptr;
    float size = 0.0f;
    VelkoEngine::SphereCollider* col = nullptr;

    VelkoEngine::Renderer* Picture() { return EngineComponent<VelkoEngine::Renderer>(this, "Renderer"); }

    void Start()
    {
        SetUniformScale(transform(), 0.0f);
        target = transform()->root()->gameObject();
        Transform* parent = transform()->parent();
        // Without a parent or its collider, col stays null and only the picture changes.
        col = Exists(parent) ? EngineComponent<VelkoEngine::SphereCollider>(parent, "SphereCollider") : nullptr;
    }

    void turnOnFlare()
    {
        isOn = true;
        if (VelkoEngine::Renderer* picture = Picture(); Exists(picture))
            picture->set_enabled(true);
    }

    void turnOffFlare() { isOn = false; }

    void Update()
    {
        const float dt = Time::deltaTime();
        VelkoEngine::Renderer* picture = Picture();
        // Hiding waits until size has come down to zero, so a switched-off flare shrinks first.
        // The enabled test makes it happen once per switch-off.
        if (!isOn && size <= 0.0f && Exists(picture) && picture->enabled())
        {
            SetUniformScale(transform(), 0.0f);
            picture->set_enabled(false);
        }
        size = PowerEffects::FlareStep(size, isOn, dt);
        // A size of 0.5 gives a radius of 2.
        if (Exists(col))
            col->set_radius(size * 4.0f);
        SetUniformScale(transform(), size);
        Vector3 angles = transform()->eulerAngles();
        // One full turn takes two seconds.
        angles.z -= 180.0f * dt;
        transform()->set_eulerAngles(angles);
    }
};

const GameScript<flareFader> s_FlareFader("flareFader",
                                          [](auto& c)
                                          {
                                              c.template Method<&flareFader::turnOnFlare>("turnOnFlare");
                                              c.template Method<&flareFader::turnOffFlare>("turnOffFlare");
                                          });
} // namespace PowerEffectScripts
