#pragma once

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"

// What the mate's heart and an elder's lesson share: a heart picture with
// particles and a sound, filling while it is told "increase" and emptied
// by "decrease", until the birth or the lesson finishes it. Registered in
// heartMeter.cpp.
struct heartMeter : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::AudioClip* heartSound = nullptr;
    bool isActivated = false;
    bool isFinished = false;
    float counter = 0.0f;

    VelkoEngine::Renderer* Picture() { return EnemyScripts::EngineComponent<VelkoEngine::Renderer>(this, "Renderer"); }

    void ShowHeart(bool shown)
    {
        WorldScripts::PlayOrStopParticles(gameObject(), shown);
        if (VelkoEngine::Renderer* picture = Picture(); EnemyScripts::Exists(picture))
            picture->set_enabled(shown);
    }

    void increase()
    {
        if (isFinished)
            return;
        isActivated = true;
        ShowHeart(true);
        EnemyScripts::PlayOnce(this, heartSound);
    }

    void decrease()
    {
        if (isFinished)
            return;
        isActivated = false;
        ShowHeart(false);
        counter = 0.0f;
    }
};
