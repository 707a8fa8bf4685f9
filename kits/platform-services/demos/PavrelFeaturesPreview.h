#pragma once

#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

struct PavrelPreviewBackButton;

// The menu of every demonstration screen, each button opening its scene.
struct PavrelFeaturesPreview : BaseIOSFeaturePreview
{
    // The back button's instance identifier: it counts as none once destroyed.
    static inline int32_t back = 0;

    static PavrelPreviewBackButton* Back();
    void Awake();
    void OnGUI();
};
