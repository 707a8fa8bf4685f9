#pragma once

// The audio module's services that the player calls. The module stores its
// implementation with SetIAudio; every caller skips the step when GetIAudio
// answers null.
class IAudio
{
public:
    virtual ~IAudio() = default;

    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    virtual void Quit() = 0;
    // Before the unused assets of the previous level are unloaded.
    virtual void PrepareLevelLoad() = 0;
};
