#pragma once

// What the actor kit's components share: the sprite kit's animator on an
// object, distances and facing in the X-Y plane, and messages to what they
// touch.
#include "Runtime/Scripting/ScriptingEngineClasses.h"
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
    bool Present() const { return Object::op_Implicit(animator); }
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

bool InNetworkGame();
} // namespace ActorKitSupport
