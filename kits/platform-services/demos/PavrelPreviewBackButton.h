#pragma once

#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

// Leads back to the scene it was made in from any other scene.
struct PavrelPreviewBackButton : BaseIOSFeaturePreview
{
    Trellis::ScriptString* initialSceneName = nullptr;

    static PavrelPreviewBackButton* Create();
    void Awake();
    void OnGUI();
};
