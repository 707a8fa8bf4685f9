#pragma once

#include <functional>
#include <string>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"

namespace UI
{
// Turns the UI camera's messages on its object into calls of callbacks that
// code assigns at run time.
class UIEventListener : public UIBehaviour, public UIEventReceiver
{
public:
    using VoidDelegate = std::function<void(GameObject*)>;
    using BoolDelegate = std::function<void(GameObject*, bool)>;
    using FloatDelegate = std::function<void(GameObject*, float)>;
    using VectorDelegate = std::function<void(GameObject*, Vector2)>;
    using ObjectDelegate = std::function<void(GameObject*, GameObject*)>;
    using KeyCodeDelegate = std::function<void(GameObject*, int)>;

    void* parameter = nullptr;
    VoidDelegate onSubmit, onClick, onDoubleClick;
    BoolDelegate onHover, onPress, onSelect;
    FloatDelegate onScroll;
    VectorDelegate onDrag;
    ObjectDelegate onDrop;
    KeyCodeDelegate onKey;

    static UIEventListener* Get(GameObject& go);
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};

// Runs the delegate list of each event and state.
class UIEventTrigger : public UIBehaviour, public UIEventReceiver
{
public:
    static UIEventTrigger* current;

    EventDelegate::List onHoverOver, onHoverOut, onPress, onRelease, onSelect, onDeselect, onClick, onDoubleClick;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void Run(EventDelegate::List& list);
};

// Sends chosen messages on to another object, as they came.
class UIForwardEvents : public UIBehaviour, public UIEventReceiver
{
public:
    GameObject* target = nullptr;
    bool onHover = false, onPress = false, onClick = false, onDoubleClick = false, onSelect = false, onDrag = false, onDrop = false,
         onSubmit = false, onScroll = false;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
