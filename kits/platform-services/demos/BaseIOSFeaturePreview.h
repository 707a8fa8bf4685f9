#pragma once

#include <memory>
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Math/Rect.h"

namespace VelkoEngine
{
struct GUIStyle;
}

// A demonstration screen's text as a script string.
Trellis::ScriptString* PreviewScriptText(const std::string& text);
// A label's style as the screens make theirs: white, 16 points, bold and
// italic, upper left, word wrapped.
VelkoEngine::GUIStyle* PreviewTitleStyle();

// A screen kept by its instance identifier, for handlers of static events
// that may run after the screen is gone (then it is null).
template <class T> int32_t PreviewInstanceId(T* screen)
{
    auto* native = screen != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(screen)) : nullptr;
    return native != nullptr ? native->GetInstanceID() : 0;
}
// Subscribes a handler that takes its own subscription away when it runs
// (each subscription once: two made before an answer both run on it).
template <class Arg> void PreviewSubscribeOnce(PAV_Event<const Arg&>& event, void (*handler)(const Arg&))
{
    auto key = std::make_shared<int>(0);
    *key = event.Add(
        [&event, handler, key](const Arg& value)
        {
            event.Remove(*key);
            handler(value);
        });
}
template <class T> T* PreviewScreenOf(int32_t id)
{
    auto* component = id != 0 ? dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(id)) : nullptr;
    return component != nullptr ? static_cast<T*>(component->GetInstance()) : nullptr;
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

    // Script objects carry no virtual table: a screen that makes its own
    // styles puts its function in this slot from its constructor, and
    // `Start` calls through it.
    void (*initStylesSlot)(BaseIOSFeaturePreview& self) = nullptr;

    void InitStyles();
    void Start()
    {
        if (initStylesSlot != nullptr)
            initStylesSlot(*this);
        else
            InitStyles();
    }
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
    // The menu's title after a row: two label steps down.
    void MenuTitleAfterRow(const std::string& text);
    bool ButtonAtCursor(const std::string& caption);
};

