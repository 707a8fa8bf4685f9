#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

class Camera;
class GameObject;

// Turns the pointer into messages to game objects, once a frame: for every
// camera under the pointer, the object of its GUI layer's hit, of a 3D ray
// and of a 2D ray, in slots GUI, 3D, 2D. Pressing, dragging and releasing
// the first mouse button and hovering send "OnMouseDown", "OnMouseDrag",
// "OnMouseUpAsButton", "OnMouseUp", "OnMouseExit", "OnMouseEnter" and
// "OnMouseOver" (no receiver needed). Objects are remembered by instance ID,
// so a destroyed one counts as nothing. Main thread.
namespace VelkoEngine
{
struct Camera;
struct GameObject;

struct SendMouseEvents
{
    // What one slot hit: the game object and the camera that saw it.
    struct HitInfo
    {
        Ref<GameObject> target = nullptr;
        Ref<Camera> camera = nullptr;

        // The message to the target, no receiver needed; a null target
        // raises the null-reference error (callers test truth first).
        void SendMessage(Trellis::ScriptString* name);
        // Same target and camera, a destroyed object counting as null.
        static bool Compare(HitInfo lhs, HitInfo rhs);
        // Both target and camera alive.
        static bool op_Implicit(HitInfo exists);
    };

    // The slots, in the order their events go out.
    static constexpr int32_t m_HitIndexGUI = 0;
    static constexpr int32_t m_HitIndexPhysics3D = 1;
    static constexpr int32_t m_HitIndexPhysics2D = 2;

    // mouseUsed: the immediate-mode GUI took the mouse (every slot empty);
    // skipRTCameras: cameras rendering into a texture play no part.
    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    // Forgets every hit (tests, and a new play session).
    static void Reset();

    // A slot's hit as the class keeps it: by instance IDs, which the
    // collector need not see and a destroyed object cannot answer to.
    struct HitRecord;

private:
    // Press, drag and release of the first button, then exit, enter and over.
    static void SendEvents(int32_t i, const HitRecord& hit);

    // What each slot hit in the previous frame, when the button went down,
    // and this frame.
    static HitRecord m_LastHit[3];
    static HitRecord m_MouseDownHit[3];
    static HitRecord m_CurrentHit[3];
    // Every camera, refilled each pass; its storage is kept.
    static std::vector<::Camera*> m_Cameras;
};

// The GUI layer of a camera, as the GUI area answers for it: false when the
// camera has no GUI layer; else true, with the game object of the element
// under the screen position (or null).
typedef bool (*GUILayerHitTestFunction)(::Camera& camera, const Vector3f& screenPosition, ::GameObject*& hit);
void SetGUILayerHitTest(GUILayerHitTestFunction function);

// The player loop's step: the pass with the first mouse button, when the
// build settings say scripts use mouse events.
void SendMouseEventsFrameStep();
} // namespace VelkoEngine
