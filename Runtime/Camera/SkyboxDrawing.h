#pragma once

#include <vector>

#include "Runtime/Math/Vector3.h"

class Camera;
namespace Velko
{
class Material;
}

// Draws the sky behind everything the camera sees: a six-pass material on a
// box face by face, any other on a sphere once per plain lit pass. The sky
// sees the render settings' sun; without `sunColour` its direction only
// (realtime GI's capture of the ambient sky).
void DrawSkybox(Velko::Material& material, Camera& camera, bool sunColour = true);
// Frees the sky meshes' device buffers.
void ReleaseSkyboxMeshes();

// The sky sphere's triangle list (unit positions, three per triangle). A
// pass may make a quad of its own from the first six vertices.
std::vector<Vector3f> BuildSkySphere();
