#pragma once

#include <cstdint>

#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The cameras' mouse rays on the engine's side (Camera.cpp): a ray in the
// engine's layout of the script's Ray, and what it hits.
namespace CameraBindings
{
struct ScriptRay
{
    Vector3f origin;
    Vector3f direction;
};

} // namespace CameraBindings

class Camera;
class GameObject;
// The engine side of the 3D mouse ray, for the mouse-event pass: the game
// object hit (the body's, else the collider's) or null.
GameObject* CameraRaycastTry(Camera& camera, const CameraBindings::ScriptRay& ray, float distance);
// The same against the 2D colliders: the first one the ray meets.
GameObject* CameraRaycastTry2D(Camera& camera, const CameraBindings::ScriptRay& ray, float distance);
