#pragma once

namespace UI
{
// The value of the global shader float "velko_GUIZTestMode": 8 while overlay
// canvases draw, 4 after any canvas emit.
float GetCanvasZTestMode();
// Tells scripts that canvases are about to render (the script method
// VelkoEngine.Canvas.SendWillRenderCanvases).
void InvokeWillRenderCanvases();
} // namespace UI
