#pragma once

#include <cstdint>

#include "Runtime/Rendering/Camera/Camera.h"

class RenderManager;
class Texture;
struct CullResults;

// The render loop's entry points: whoever drives a camera's render (the
// player loop, the script API, the probes' captures through the render
// loop's module) calls these. The camera fills the record of what the loop
// needs (Camera::BeginRender) and finishes the render after it.

// Renders one culled camera: the depth textures, the target and matrices,
// the loop over the results, then the camera's end of the render.
void RenderCamera(Camera& camera, CullResults& results, int flags = kRenderFlagSetRenderTarget);
// An explicit render (Camera.Render): culls, renders and, unless asked not
// to, puts the device state back.
void RenderCameraExplicit(Camera& camera, int flags, int32_t replacementShaderID = 0, int32_t replacementTag = -1);
// Renders the faces of `faceMask` (bit i: face i, +x -x +y -y +z -z) from
// the camera's position into a readable RGB24/ARGB32 Cubemap or a cube
// render texture; every setting it changes is put back.
bool RenderCameraToCubemap(Camera& camera, Texture* target, int faceMask, SceneCustomCullCallback cullCallback = nullptr,
                           void* userData = nullptr);
// One cull, then a render per eye (one in mirror mode) through the VR device.
void RenderCameraStereo(Camera& camera, int flags);
// The camera's depth textures of a render of the cull, before its loop.
void DrawCameraDepthTextures(Camera& camera, const CullResults& results);

// The render manager's texture cameras, then the realtime reflection probes
// (they see what those cameras drew), with the device's viewport kept
// around them; then its screen cameras; and both, the one render step.
void RenderTextureCameras(RenderManager& manager);
void RenderScreenCameras(RenderManager& manager);
void RenderCameras(RenderManager& manager);
// The frame's render step (the player loop's): the screen cameras cover the
// game view as the screen manager knows it.
void RenderAllCameras();

// The loops kept for reuse are freed (the render loop's module at cleanup).
void ReleaseCameraRenderLoops();
