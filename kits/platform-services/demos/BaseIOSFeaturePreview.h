#pragma once

#include <string>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Rect.h"

namespace VelkoEngine
{
struct GUIStyle;
}

// The demonstration screens' frame: the section title style and the layout
// cursor that places titles and rows of buttons, in screen points from the
// top left.
struct BaseIOSFeaturePreview : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GUIStyle* style = nullptr;
    int32_t buttonWidth = 200;
    int32_t buttonHeight = 50;
    float StartY = 20.0f;
    float StartX = 10.0f;
    float XStartPos = 10.0f;
    float YStartPos = 10.0f;
    float XButtonStep = 220.0f;
    float YButtonStep = 60.0f;
    float YLableStep = 40.0f;

    void InitStyles();
    void Start() { InitStyles(); }
    void UpdateToStartPos()
    {
        StartY = YStartPos;
        StartX = XStartPos;
    }

protected:
    // The layout moves: a title at the cursor, the first button under it,
    // the next of a row, the first of the next row, a title after a row.
    void Title(const std::string& text);
    bool FirstButton(const std::string& caption);
    bool NextButton(const std::string& caption);
    bool NextRowButton(const std::string& caption);
    void TitleAfterRow(const std::string& text);
    bool ButtonAtCursor(const std::string& caption);
};

// Leads back to the scene it was made in from any other scene.
struct PavrelPreviewBackButton : BaseIOSFeaturePreview
{
    Trellis::ScriptString* initialSceneName = nullptr;

    static PavrelPreviewBackButton* Create();
    void Awake();
    void OnGUI();
};
