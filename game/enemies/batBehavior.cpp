// The bat: it hangs from a ceiling and swoops down at the deer. Its brain is
// `BatBrain`; this component drives the character controller and sends the
// messages.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/FlyingScriptBody.h"

namespace batBehaviorFile {
using namespace FlyingEnemyScripts;

struct batBehavior : VelkoEngine::TrellisBehaviour
{
    // The picture's frames: hanging, then two wing beats.
    ObjectArray* textures = nullptr;

    GameObject* target = nullptr;
    FlyingScriptBody body;
    std::unique_ptr<BatBrain> brain;
    VelkoEngine::Renderer* picture = nullptr;
    float frameCounter = 0.0f;

    BatBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<BatBrain>(body, GetScriptRandom());
        }
        return *brain;
    }

    void Start()
    {
        // Only the owner flies a networked bat.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        body.owner = this;
        transform()->set_parent(nullptr);
        body.controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        Transform* transform = this->transform();
        const Vector3 position = transform->position();
        if (position.z != 0.5f)
            transform->set_position(Vector3(position.x, position.y, 0.5f));
        Brain().Update(VelkoEngine::Time::deltaTime(), SightOf(target));
        ShowWings();
    }

    // Hanging shows the first frame; in flight the wings beat 10 a second.
    void ShowWings()
    {
        if (FrameCount(textures) < 3)
            return;
        if (body.TouchingCeiling())
        {
            ShowFrame(picture, FrameAt(textures, 0), true);
            return;
        }
        frameCounter += VelkoEngine::Time::deltaTime() * 10.0f;
        if (frameCounter >= 2.0f)
            frameCounter = 0.0f;
        ShowFrame(picture, FrameAt(textures, 1 + static_cast<size_t>(frameCounter)), true);
    }

    void newTarget(GameObject* candidate)
    {
        if (!Exists(candidate) || !Brain().NewTarget())
            return;
        target = candidate;
        gameObject()->BroadcastMessage(Text("startAggro"), candidate, VelkoEngine::SendMessageOptions::RequireReceiver);
    }
};

const GameScript<batBehavior> s_BatBehavior("batBehavior", [](auto& c) {
    c.Field("textures", &batBehavior::textures);
    c.template Method<&batBehavior::newTarget>("newTarget");
});
} // namespace batBehaviorFile
