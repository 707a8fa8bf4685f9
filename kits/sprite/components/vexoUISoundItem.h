/*
 * Holds four clip pointers, null until assigned, and gives each a handler that takes no arguments.
 * Each handler passes its own clip to PlaySound, so a change to how clips are played belongs in
 * that one method.
 */
#pragma once

#include "kits/sprite/components/vexoUIBaseItemControl.h"
#include "scripting-api/Audio/Audio.h"

namespace VexoScripts
{
struct vexoUISoundItem : vexoUIBaseItemControl
{
    VelkoEngine::AudioClip* downButtonSound = nullptr;
    VelkoEngine::AudioClip* upButtonSound = nullptr;
    VelkoEngine::AudioClip* clickButtonSound = nullptr;
    VelkoEngine::AudioClip* releaseButtonSound = nullptr;

    void OnEnable();
    void OnDisable();
    void PlayDownSound() { PlaySound(downButtonSound); }
    void PlayUpSound() { PlaySound(upButtonSound); }
    void PlayClickSound() { PlaySound(clickButtonSound); }
    void PlayReleaseSound() { PlaySound(releaseButtonSound); }
    void PlaySound(VelkoEngine::AudioClip* clip);
};
} // namespace VexoScripts
