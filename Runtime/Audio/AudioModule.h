#pragma once

#include "Runtime/Core/Misc/EngineModule.h"
#include "Runtime/Player/IAudio.h"

// The audio area as an engine module: its classes, and the module interface
// the player loop, the pause and the quit path call.
extern const EngineModule kAudioModule;

class AudioModule : public IAudio
{
public:
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override {}
    void Quit() override;
    void PrepareLevelLoad() override {}

    void SetListenerPause(bool paused);
};
