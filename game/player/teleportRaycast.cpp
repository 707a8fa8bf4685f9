// The teleport's ray: it rides 10 ahead of the deer and 100 above it and
// finds the ground to put the deer on; spikes are passed over.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct teleportRaycast : VelkoEngine::TrellisBehaviour
{
    GameObject* teleportParticle = nullptr;
    VelkoEngine::RaycastHit hit;
    VelkoEngine::RaycastHit hit2;
    GameObject* target = nullptr;

    void Start()
    {
        Transform* parent = transform()->parent();
        target = Exists(parent) ? parent->gameObject() : nullptr;
    }

    void Follow()
    {
        if (!Exists(target))
            return;
        Transform* deer = target->transform();
        transform()->set_position(deer->position() + Vector3(deer->localScale().x > 0.0f ? 10.0f : -10.0f, 100.0f, 0.0f));
    }

    void Update() { Follow(); }

    // The deer's picture (it may sit on a child of the deer).
    VelkoEngine::Renderer* DeerPicture()
    {
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        if (!Exists(target) || rendererType == nullptr)
            return nullptr;
        return static_cast<VelkoEngine::Renderer*>(target->GetComponentInChildren(rendererType));
    }

    // In a network game the other players see the deer vanish for a
    // quarter second while it jumps.
    ScriptEnumerator* teleport()
    {
        const bool networked = InNetworkGame();
        VelkoEngine::Renderer* picture = networked ? DeerPicture() : nullptr;
        if (networked && !ViewIsMine(gameObject()) && Exists(picture))
            picture->set_enabled(false);
        redoTeleport();
        if (!networked)
        {
            co_yield nullptr;
            co_return;
        }
        co_yield WaitForSeconds::New(0.25f);
        if (Exists(picture))
            picture->set_enabled(true);
    }

    // Each refusal over spikes starts the next try at once; the ray rides
    // with the deer, so every try looks further on. A run of spikes longer
    // than the world's blocks cannot be: the tries are bounded.
    void redoTeleport()
    {
        if (!Exists(target))
            return;
        Transform* deer = target->transform();
        for (int32_t attempt = 0; attempt < 64; ++attempt)
        {
            Follow();
            if (!VelkoEngine::Physics::Raycast(transform()->position(), transform()->up() * -1.0f, hit))
                return;
            VelkoEngine::Collider* ground = hit.collider();
            if (TagOf(ground) != "spikes")
            {
                deer->set_position(hit.point() + Vector3(0.0f, 1.5f, 0.0f));
                GameObject* particle = InstantiateAt(teleportParticle, deer->position());
                if (Exists(particle))
                {
                    particle->transform()->set_parent(deer);
                    particle->transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
                }
                return;
            }
            deer->set_position(hit.point() + Vector3(3.0f, 4.0f, 0.0f));
        }
        PrintError("teleportRaycast: no ground but spikes ahead of " + NameOf(target));
    }
};

const GameScript<teleportRaycast> s_TeleportRaycast("teleportRaycast",
                                                    [](auto& c)
                                                    {
                                                        c.Field("teleportParticle", &teleportRaycast::teleportParticle);
                                                        c.template Method<&teleportRaycast::teleport>("teleport").template Attribute<VelkoEngine::RPC>();
                                                        c.template Method<&teleportRaycast::redoTeleport>("redoTeleport");
                                                    });
} // namespace PowerEffectScripts
