/*
 * Declares the shared sound manager; audioSrc stays null until Setup finds or adds a source, and
 * Play depends on it.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Audio/Audio.h"

namespace VexoScripts
{
struct vexoUIAudioManager : VelkoEngine::TrellisBehaviour
{
    static vexoUIAudioManager* Instance();
    void Awake();
    void OnDestroy();
    void Setup();
    void Play(VelkoEngine::AudioClip* clip);

    VelkoEngine::AudioSource* audioSrc = nullptr;
};
} // namespace VexoScripts
