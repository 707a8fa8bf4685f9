#pragma once

#include <cstdint>

#include "Runtime/Rendering/GI/GIHash.h"

class Camera;
class Texture2D;

// A diagnostic overlay drawn after a screen camera has rendered: one GI
// system's debug texture in the viewport's lower left with the bounds and
// charts of a renderer of that system. It can step through the scene's GI
// renderers by itself. Nothing is drawn until a renderer is selected; the
// player's "-gi-debug-view KIND" selects the scene's first (KIND 1 albedo,
// 2 emission, 3 irradiance, 4 directionality, 7 input lighting) and
// "-gi-debug-cycle SECONDS" steps on by itself. Main thread.
class GIDebugView
{
public:
    void Draw(Camera& camera);
    // Moves the selection by `step` candidates (wrapping).
    void SelectNext(int32_t step);

    void SetTextureKind(int32_t kind) { m_TextureKind = kind; }
    int32_t GetTextureKind() const { return m_TextureKind; }
    void SetCycling(bool cycling, float interval)
    {
        m_Cycling = cycling;
        m_CycleInterval = interval;
    }
    void SetPaused(bool paused) { m_Paused = paused; }
    void SetFilterMode(int32_t mode) { m_FilterMode = mode; }
    // The first candidate is selected at the next draw.
    void SelectFirstWhenDrawn() { m_SelectPending = true; }
    int32_t GetSelectedRenderer() const { return m_SelectedRenderer; }
    const GIKey& GetSystemGuid() const { return m_SystemGuid; }
    int32_t GetSelectionIndex() const { return m_SelectionIndex; }
    // The texture shown; null once it is gone.
    Texture2D* GetTexture() const;
    // Destroys the texture shown (clean-up and tests).
    void ReleaseTexture();

private:
    int32_t m_SelectedRenderer = 0;
    int32_t m_TextureKind = 3;
    GIKey m_SystemGuid;
    GIKey m_TextureHash;
    Texture2D* m_Texture = nullptr;
    // The texture's ID, so one destroyed behind the view's back is not touched.
    int32_t m_TextureID = 0;
    int32_t m_FilterMode = 0;
    bool m_Cycling = false;
    bool m_Paused = false;
    int32_t m_SelectionIndex = 0;
    float m_CycleInterval = 2.0f;
    double m_NextCycleTime = 0.0;
    bool m_SelectPending = false;
};

bool IsGIDebugViewPresent();
GIDebugView& GetGIDebugView();
// What the GI module puts in the camera's slot for views drawn after it.
void DrawGIDebugViewAfterCamera(Camera& camera);
// Reads "-gi-debug-view" and "-gi-debug-cycle".
void ApplyGIDebugViewCommandLine();
