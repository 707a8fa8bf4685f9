#pragma once

#include <functional>
#include <vector>

#include "Core/Math/Vector3.h"

class Camera;
namespace Velko
{
class Material;
}

// Makes `draw` (a pass of the sky set up) where nothing nearer than
// `nearestDepth` already covers the window: the render loop's depth cover.
using SkyDrawTrim = void (*)(float nearestDepth, const std::function<void()>& draw);

// Draws the sky behind everything the camera sees: a six-pass material on a
// box face by face, any other on a sphere once per plain lit pass. The sky
// sees the render settings' sun; without `sunColour` its direction only
// (realtime GI's capture of the ambient sky). Each pass draws through
// `trim` when given, else whole.
void DrawSkybox(Velko::Material& material, Camera& camera, bool sunColour = true, SkyDrawTrim trim = nullptr);
// Frees the sky meshes' device buffers.
void ReleaseSkyboxMeshes();

// The sky sphere's triangle list (unit positions, three per triangle). A
// pass may make a quad of its own from the first six vertices.
std::vector<Vector3f> BuildSkySphere();
