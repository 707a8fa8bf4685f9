// Small switches that blocks and props carry: an object kept only at its
// quest step, one removed in a networked game, a collider that ignores
// another, and a flip-book played over a grid of frames in one texture.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/Switches.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;

// Decides once, in Start: the object is either destroyed or kept with this component switched off.
// A quest step reached later does not change that decision.
struct checkQuest : VelkoEngine::TrellisBehaviour
{
    int32_t questId = 4;
    int32_t questStage = 1;
    int32_t saveNum = 0;

    void Start()
    {
        // The slot has to be known before the test, since both stored quest keys are built from
        // saveNum.
        saveNum = CurrentSlot();
        if (!QuestKeepsObject(questId, questStage, PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum))),
                              PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum)))))
        {
            Object::Destroy(get_gameObject());
            // Destroy does not leave the method, so this return keeps the line below for objects
            // that stay.
            return;
        }
        // The object stays and the component has nothing left to do, so only the component is
        // disabled, not the object.
        set_enabled(false);
    }
};

struct checkMultiplayer : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        // Either role is enough to remove the object; with neither, it stays. The test runs once,
        // so a connection made after Start has no effect on it.
        if (VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient())
            Object::Destroy(get_gameObject());
    }
};

// Returns null for a missing object, for an unknown engine type and for an object without a
// collider, so callers need to test just the result. The type is looked up at the first call and
// that result is kept for later calls.
VelkoEngine::Collider* ColliderOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    if (!Object::op_Implicit(object) || type == nullptr)
        return nullptr;
    return static_cast<VelkoEngine::Collider*>(object->GetComponent(type));
}

struct ignoreCollider : VelkoEngine::TrellisBehaviour
{
    GameObject* target = nullptr;

    void Start()
    {
        VelkoEngine::Collider* own = ColliderOf(get_gameObject());
        VelkoEngine::Collider* other = ColliderOf(target);
        // An unset target ends up here too, because ColliderOf turns it into null. The message
        // names the object that carries the script, as the target may not exist.
        if (!Object::op_Implicit(own) || !Object::op_Implicit(other))
        {
            PrintError("ignoreCollider: " + NameOf(get_gameObject()) + " needs a collider on itself and on its target");
            return;
        }
        VelkoEngine::Physics::IgnoreCollision(own, other);
    }
};

struct AnimatedTextureExtendedUV : VelkoEngine::TrellisBehaviour
{
    int32_t colCount = 4;
    int32_t rowCount = 4;
    int32_t rowNumber = 0;
    int32_t colNumber = 0;
    int32_t totalCells = 4;
    int32_t fps = 10;
    VelkoEngine::Vector2 offset;

    // Passes the configured fields on each frame. SetSpriteAnimation itself reads its arguments
    // instead, so another caller can play a different row or rate without changing the fields.
    void Update() { SetSpriteAnimation(colCount, rowCount, rowNumber, colNumber, totalCells, fps); }

    void SetSpriteAnimation(int32_t columns, int32_t rows, int32_t row, int32_t column, int32_t cells, int32_t framesPerSecond)
    {
        FlipbookWindow window;
        // The window follows from the running time, so no frame counter is kept. When no window
        // can be given, the method leaves both the offset field and the material as they were.
        if (!FlipbookWindowAt(VelkoEngine::Time::time(), columns, rows, row, column, cells, framesPerSecond, window))
            return;
        // Recorded before the renderer is looked up, so the field follows the animation even on an
        // object that has no renderer.
        offset = VelkoEngine::Vector2(window.offsetX, window.offsetY);
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        auto* renderer = EngineComponent<VelkoEngine::Renderer>(this, type);
        if (!Object::op_Implicit(renderer))
            return;
        VelkoEngine::Material* material = renderer->material();
        if (!Object::op_Implicit(material))
            return;
        // Offset and scale belong together: the scale narrows the texture to one window and the
        // offset says which one. Both are written on each pass, and for "_MainTex" alone.
        material->SetTextureOffset(Text("_MainTex"), offset);
        material->SetTextureScale(Text("_MainTex"), VelkoEngine::Vector2(window.scaleX, window.scaleY));
    }
};

const GameScript<checkQuest> s_CheckQuest("checkQuest", [](auto& c) {
    c.Field("questId", &checkQuest::questId);
    c.Field("questStage", &checkQuest::questStage);
    c.Field("saveNum", &checkQuest::saveNum);
});
const GameScript<checkMultiplayer> s_CheckMultiplayer("checkMultiplayer");
const GameScript<ignoreCollider> s_IgnoreCollider("ignoreCollider", [](auto& c) { c.Field("target", &ignoreCollider::target); });
const GameScript<AnimatedTextureExtendedUV> s_AnimatedTexture("AnimatedTextureExtendedUV", [](auto& c) {
    c.Field("colCount", &AnimatedTextureExtendedUV::colCount);
    c.Field("rowCount", &AnimatedTextureExtendedUV::rowCount);
    c.Field("rowNumber", &AnimatedTextureExtendedUV::rowNumber);
    c.Field("colNumber", &AnimatedTextureExtendedUV::colNumber);
    c.Field("totalCells", &AnimatedTextureExtendedUV::totalCells);
    c.Field("fps", &AnimatedTextureExtendedUV::fps);
    c.Field("offset", &AnimatedTextureExtendedUV::offset);
    c.template Method<&AnimatedTextureExtendedUV::SetSpriteAnimation>("SetSpriteAnimation");
});
} // namespace
