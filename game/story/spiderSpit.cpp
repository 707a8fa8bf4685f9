// The spider's web that holds the deer for 2.5 s.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"

namespace spiderSpitFile {
using namespace StoryScripts;

// The web flies until its trigger meets something. The deer makes it stick: it hangs itself on the
// deer, stops its own physics and starts playerCaught, which announces the catch, waits and then
// frees the deer and destroys the web. A live target marks the web as used, and Update keeps its
// depth right while that holds.
struct spiderSpit : VelkoEngine::TrellisBehaviour
{
    bool isCaught = false;
    GameObject* target = nullptr;

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Alive(other))
            return;
        if (GameObject* deer = DeerOf(other); deer != nullptr && !Alive(target))
        {
            Transform* transform = this->transform();
            // The parent comes first, because the scale and position below are meant relative to
            // it.
            transform->set_parent(other->transform());
            transform->set_localScale(Vector3(0.5f, 0.5f, 0.5f));
            transform->set_localPosition(Vector3(0.0f, -0.15f, 0.0f));
            static Trellis::ScriptSystemType* colliderType = EngineType("Collider");
            if (auto* own = EngineComponent<VelkoEngine::Collider>(this, colliderType); Alive(own))
                own->set_enabled(false);
            static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
            // Kinematic, so that physics does not pull the web off the deer.
            if (auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType); Alive(body))
                body->set_isKinematic(true);
            // Set before the coroutine, which broadcasts to it, and before the test below, which
            // would otherwise see a web without a catch.
            target = deer;
            StartCoroutine(playerCaught());
        }
        const std::string tag = ToText(other->gameObject()->tag());
        // Objects with these tags or this name let the web pass; anything else destroys it while
        // it holds nobody.
        if (tag != "Player" && tag != "invisible" && tag != "Enemy" && tag != "Friendly" && NameOf(other->gameObject()) != "aggroCollider" &&
            !Alive(target))
            Object::Destroy(gameObject());
    }

    ScriptEnumerator* playerCaught()
    {
        Broadcast(target, "caughtInWeb");
        co_yield VelkoEngine::WaitForSeconds::New(2.5f);
        Broadcast(target, "breakFromWeb");
        Object::Destroy(gameObject());
    }

    void Update()
    {
        if (!Alive(target))
            return;
        Transform* transform = this->transform();
        Vector3 at = transform->localPosition();
        // The depth changes sign with the x scale; at the caught scale of 0.5 it is -0.1.
        at.z = transform->localScale().x >= 0.0f ? -0.1f : 0.1f;
        transform->set_localPosition(at);
    }
};

const GameScript<spiderSpit> s_SpiderSpit("spiderSpit", [](auto& c) {
    c.Field("isCaught", &spiderSpit::isCaught);
    c.Field("target", &spiderSpit::target);
});
} // namespace spiderSpitFile
