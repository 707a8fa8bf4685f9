/*
 * Places the demonstration screens' titles and buttons by moving a shared cursor, StartX and
 * StartY, and drawing wherever it then stands. The move helpers change the cursor first and draw
 * second, so a screen must call them in the order its controls appear, after UpdateToStartPos has
 * put the cursor back for the pass. Button helpers hand on the result of GUI::Button, so the
 * caller acts on a press within the same pass. Title draws with the style that InitStyles makes,
 * unless the screen has put its own function in the slot Start calls through.
 */
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

using VelkoEngine::GUI;
using VelkoEngine::Rect;

Trellis::ScriptString* PreviewScriptText(const std::string& text)
{
    // The length goes along with the bytes, so the text's end does not depend on a terminating
    // zero.
    return Trellis::NewStringLen(text.data(), text.size());
}

VelkoEngine::GUIStyle* PreviewTitleStyle()
{
    // A new style object is made on each call, so a screen can change its own without altering
    // another's.
    VelkoEngine::GUIStyle* made = VelkoEngine::GUIStyle::New();
    made->normal()->set_textColor(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    made->set_fontSize(16);
    made->set_fontStyle(VelkoEngine::FontStyle::BoldAndItalic);
    made->set_alignment(VelkoEngine::TextAnchor::UpperLeft);
    made->set_wordWrap(true);
    return made;
}

void BaseIOSFeaturePreview::InitStyles()
{
    style = PreviewTitleStyle();
}

void BaseIOSFeaturePreview::Title(const std::string& text)
{
    // Leaves the cursor where it is. The label is 40 high and YLableStep is 40 by default, so a
    // FirstButton call after it starts right at the label's lower edge.
    GUI::Label(Rect(StartX, StartY, float(VelkoEngine::Screen::width()), 40.0f), PreviewScriptText(text), style);
}

bool BaseIOSFeaturePreview::ButtonAtCursor(const std::string& caption)
{
    // Does not move the cursor: a second call without a move between would draw on top of the
    // first button.
    return GUI::Button(Rect(StartX, StartY, float(buttonWidth), float(buttonHeight)), PreviewScriptText(caption));
}

bool BaseIOSFeaturePreview::FirstButton(const std::string& caption)
{
    // Moves down only, so it relies on StartX already being at the row's start, as
    // UpdateToStartPos and TitleAfterRow leave it.
    StartY += YLableStep;
    return ButtonAtCursor(caption);
}

bool BaseIOSFeaturePreview::NextButton(const std::string& caption)
{
    // By default the step is the 200 button width plus a gap of 20, so a row's buttons start at
    // 10, 230 and 450.
    StartX += XButtonStep;
    return ButtonAtCursor(caption);
}

bool BaseIOSFeaturePreview::NextRowButton(const std::string& caption)
{
    StartX = XStartPos;
    StartY += YButtonStep;
    return ButtonAtCursor(caption);
}

void BaseIOSFeaturePreview::TitleAfterRow(const std::string& text)
{
    StartX = XStartPos;
    // Steps past the row of buttons and one label more: with the defaults, after a row at 170 the
    // title stands at 270 and its first button at 310.
    StartY += YButtonStep + YLableStep;
    Title(text);
}

void BaseIOSFeaturePreview::MenuTitleAfterRow(const std::string& text)
{
    StartX = XStartPos;
    StartY += 2 * YLableStep;
    Title(text);
}

namespace
{
const ScriptBehaviourRegistration<BaseIOSFeaturePreview>
    s_BaseIOSFeaturePreviewScript("KitScripts.dll", "", "BaseIOSFeaturePreview",
                                  [](auto& c)
                                  {
                                      // Only the layout numbers are listed; style and
                                      // initStylesSlot are filled in by code at run time.
                                      c.Field("buttonWidth", &BaseIOSFeaturePreview::buttonWidth);
                                      c.Field("buttonHeight", &BaseIOSFeaturePreview::buttonHeight);
                                      c.Field("StartY", &BaseIOSFeaturePreview::StartY);
                                      c.Field("StartX", &BaseIOSFeaturePreview::StartX);
                                      c.Field("XStartPos", &BaseIOSFeaturePreview::XStartPos);
                                      c.Field("YStartPos", &BaseIOSFeaturePreview::YStartPos);
                                      c.Field("XButtonStep", &BaseIOSFeaturePreview::XButtonStep);
                                      c.Field("YButtonStep", &BaseIOSFeaturePreview::YButtonStep);
                                      c.Field("YLableStep", &BaseIOSFeaturePreview::YLableStep);
                                  });
} // namespace
