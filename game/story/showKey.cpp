// The talk prompt over a character while the deer is near; it hides once
// the deer asks to talk and never shows mirrored.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/story/QuestTalker.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace showKeyFile {
using namespace StoryScripts;

// The deer entering or leaving the trigger sets or clears keyOn, and Update draws the key's
// renderer, found through RendererOf, only while both keyOn and canUseKey hold. The two flags are
// separate so that deactivateKey can hide the prompt without losing whether the deer is near, and
// activateKey can bring it back. deleteKey ends it all by destroying the key and switching the
// component off.
VelkoEngine::Renderer* RendererOf(GameObject* object)
{
    // Looked up on the first call and kept for all later ones, whatever the result.
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    if (!Alive(object) || type == nullptr)
        return nullptr;
    return static_cast<VelkoEngine::Renderer*>(object->GetComponent(type));
}

struct showKey : VelkoEngine::TrellisBehaviour
{
    GameObject* key = nullptr;
    bool keyOn = false;
    float origX = 0.0f;
    bool canUseKey = true;

    void Start()
    {
        if (!Alive(key))
            return;
        // The unmirrored width, read before Update starts changing its sign.
        origX = key->transform()->localScale().x;
        if (VelkoEngine::Renderer* renderer = RendererOf(key); Alive(renderer))
            renderer->set_enabled(false);
    }

    void Update()
    {
        if (!Alive(key))
            return;
        DrawOnlyWhileShown(RendererOf(key), canUseKey && keyOn);
        // Tested after the drawing, so a press hides the prompt from the next Update on; the deer
        // then has to enter again to bring it back.
        if (Input::GetButtonDown("key1down"))
            keyOn = false;
        Transform* transform = key->transform();
        Vector3 scale = transform->localScale();
        // With this object at x scale -1 and origX 0.5 the key gets -0.5; if it hangs under this
        // object the two signs cancel.
        scale.x = this->transform()->localScale().x >= 0.0f ? origX : -origX;
        transform->set_localScale(scale);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) != nullptr)
            keyOn = true;
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) != nullptr)
            keyOn = false;
    }

    void deleteKey()
    {
        if (Alive(key))
            Object::Destroy(key);
        set_enabled(false);
    }

    void deactivateKey() { canUseKey = false; }
    void activateKey() { canUseKey = true; }
};

const GameScript<showKey> s_ShowKey("showKey", [](auto& c) {
    c.Field("key", &showKey::key);
    c.Field("keyOn", &showKey::keyOn);
    c.Field("origX", &showKey::origX);
    c.Field("canUseKey", &showKey::canUseKey);
    c.template Method<&showKey::deleteKey>("deleteKey");
    c.template Method<&showKey::deactivateKey>("deactivateKey");
    c.template Method<&showKey::activateKey>("activateKey");
});
} // namespace showKeyFile
