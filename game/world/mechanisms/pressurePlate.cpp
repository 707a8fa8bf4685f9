// A pressure plate that sinks under the deer and sets the arrow traps it
// names off.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Physics/Physics.h"

namespace pressurePlateFile
{
using namespace WorldScripts;

// The working state is cycle; canShoot, goingDown and goingUp are copies of it that Update
// rewrites every frame, so a value set from elsewhere doesn't last.
struct pressurePlate : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* targets = nullptr;
    VelkoEngine::AudioClip* triggerSound = nullptr;
    bool canShoot = true;
    float localY = 0.0f;
    bool goingDown = false;
    bool goingUp = false;
    PressurePlateCycle cycle;

    void Start()
    {
        // The rest height is in the parent's space, the same space Update reads and writes. localY
        // is only the starting value here; moving the plate later doesn't change the height the
        // cycle was built with.
        localY = transform()->localPosition().y;
        cycle = PressurePlateCycle(localY);
    }

    void OnTriggerEnter(Ref<Collider> other)
    {
        // Step stays last in this test: the earlier checks keep it from being called for a null
        // collider or for anything but a deer.
        if (!other || !TagIsDeer(ObjectTag(other)) || !cycle.Step())
            return;
        canShoot = false;
        Ref<AudioSource> sound = OwnComponent<AudioSource>(this, "AudioSource");
        if (!sound || targets == nullptr)
        {
            // Disarmed but jammed: it never sinks nor arms again.
            PrintError("pressurePlate: no audio source or no targets on '" + NameOf(gameObject()) + "'");
            return;
        }
        if (triggerSound != nullptr)
            sound->PlayOneShot(triggerSound);
        // An empty list is not an error: nothing is told to shoot, yet the plate still sinks. Only
        // a null list jams it.
        for (size_t i = 0; i < targets->Length(); ++i)
            Broadcast(targets->Data()[i], "shootArrow");
        cycle.Sink();
        goingDown = true;
    }

    void Update()
    {
        Transform* transform = this->transform();
        const Vector3 at = transform->localPosition();
        const float y = cycle.Update(at.y, VelkoEngine::Time::deltaTime());
        // The transform is written only when the cycle gives another height, and x and z keep the
        // values just read.
        if (y != at.y)
            transform->set_localPosition(Vector3(at.x, y, at.z));
        canShoot = cycle.CanShoot();
        goingDown = cycle.GoingDown();
        goingUp = cycle.GoingUp();
    }
};

const GameScript<pressurePlate> s_PressurePlate("pressurePlate", [](auto& c) {
    c.Field("targets", &pressurePlate::targets);
    c.Field("triggerSound", &pressurePlate::triggerSound);
    c.Field("canShoot", &pressurePlate::canShoot);
    c.Field("localY", &pressurePlate::localY);
    c.Field("goingDown", &pressurePlate::goingDown);
    c.Field("goingUp", &pressurePlate::goingUp);
});
} // namespace pressurePlateFile
