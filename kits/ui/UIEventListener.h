#pragma once

#include <functional>
#include <string>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIEventTrigger.h"
#include "kits/ui/UIForwardEvents.h"

namespace UI
{
// Turns the UI camera's messages on its object into calls of callbacks that
// code assigns at run time.
class UIEventListener : public UIBehaviour, public UIEventReceiver
{
public:
    // Each field chains its subscribers (`+=`), called in the order they came.
    using VoidDelegate = UICallback<GameObject*>;
    using BoolDelegate = UICallback<GameObject*, bool>;
    using FloatDelegate = UICallback<GameObject*, float>;
    using VectorDelegate = UICallback<GameObject*, Vector2>;
    using ObjectDelegate = UICallback<GameObject*, GameObject*>;
    using KeyCodeDelegate = UICallback<GameObject*, int>;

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
} // namespace UI
