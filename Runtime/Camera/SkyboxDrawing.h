#pragma once

#include <vector>

#include "Runtime/Math/Vector3.h"

class Camera;
namespace Velko
{
class Material;
}

// Draws the sky behind everything the camera sees: a six-pass material on a
// box face by face, any other on the sky slab once per plain lit pass.
void DrawSkybox(Velko::Material& material, Camera& camera);
// Frees the sky meshes' device buffers.
void ReleaseSkyboxMeshes();

// The sky slab's triangle list (three positions per triangle, the front
// face's two first): a flat box around the eye whose front face, one unit
// ahead, takes every direction within 82 degrees of +z. A sky shader sees
// each vertex's position as its direction; the slab has more than six
// vertices, so a pass may make a quad of its own from the first six.
std::vector<Vector3f> BuildSkySlab();
