#pragma once

class Camera;

// What a camera draws after its scene and its "OnPostRender": the GUI
// elements of its GUI layer. The GUI area installs it; null draws nothing.
using CameraRenderHook = void (*)(Camera& camera);
void SetCameraGUILayerHook(CameraRenderHook hook);
