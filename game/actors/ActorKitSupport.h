#pragma once

// What the actor kit's components share: the sprite kit's animator on an
// object, distances and facing in the X-Y plane, and messages to what they
// touch.
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace ActorKitSupport
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

constexpr const char* kSpriteAssemblyName = "KitScripts.dll";

// The sprite kit's animator on an object, reached by its script methods.
struct SpriteClips
{
    VelkoEngine::Behaviour* animator = nullptr;

    static SpriteClips Of(Ref<GameObject> object)
    {
        static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kSpriteAssemblyName), "", "vexoSpriteAnimator");
        SpriteClips clips;
        if (klass != nullptr && object)
            clips.animator = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
        return clips;
    }
    bool Present() const { return static_cast<bool>(Ref(animator)); }
    // Calls the animator's method `name`, with the clip name when given.
    bool Call(const char* name, const char* clip = nullptr) const
    {
        if (!Present())
            return false;
        const Trellis::ScriptMethod* method = Trellis::GetObjectClass(animator)->FindOwnMethod(name, clip != nullptr ? 1 : 0);
        if (method == nullptr)
            return false;
        void* args[1] = {clip != nullptr ? static_cast<void*>(Text(clip)) : nullptr};
        Trellis::ScriptObject* exception = nullptr;
        Trellis::ScriptObject* result = Trellis::Invoke(method, animator, args, &exception);
        return exception == nullptr && result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
    }
    // The colour of the sprite the animator shows its frames on (the sprite
    // kit's sprite of the same object); false without one.
    static bool SetSpriteColor(Ref<GameObject> object, VelkoEngine::Color color)
    {
        static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kSpriteAssemblyName), "", "vexoBaseSprite");
        if (klass == nullptr || !object)
            return false;
        Ref sprite = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
        if (!sprite)
            return false;
        for (Trellis::ScriptClass* c = Trellis::GetObjectClass(sprite.get()); c != nullptr; c = c->GetParent())
            if (const Trellis::ScriptMethod* method = c->FindOwnMethod("set_color", 1))
            {
                void* args[1] = {&color};
                Trellis::ScriptObject* exception = nullptr;
                Trellis::Invoke(method, sprite.get(), args, &exception);
                return exception == nullptr;
            }
        return false;
    }
    void Play(const char* clip) const { Call("Play", clip); }
    void Play() const { Call("Play"); }
    void StopAndResetFrame() const { Call("StopAndResetFrame"); }
    bool IsPlaying(const char* clip) const { return Call("IsPlaying", clip); }
};

float SqrDistance(const Vector3& a, const Vector3& b);

// Which way a sprite faces.
enum FacingRotation : int32_t
{
    kFacingLeft = 0,
    kFacingRight = 1,
};

// The sprite faces by mirroring its x scale.
void RotateToward(Transform* self, int32_t facing);

// Faces a point: the dot of the right axis and the direction to it, in the
// X-Y plane.
float FacePoint(Transform* self, const Vector3& point);

void BroadcastTo(Collider* other, const char* message, Trellis::ScriptObject* argument = nullptr);

// Calls `self`'s member `name` without arguments, found in its own class
// first and then in its parents', so a subclass's member stands in for the
// one it replaces; null without one.
Trellis::ScriptObject* CallMemberByName(Trellis::ScriptObject* self, const char* name);

bool InNetworkGame();
} // namespace ActorKitSupport
