#pragma once

#include <string>

#include "kits/ui/UICamera.h"
#include "kits/ui/UISubscriptions.h"

namespace UI
{
// Makes a key act on its object: a press and click, or selecting it.
class UIKeyBinding : public UIBehaviour
{
public:
    enum class Modifier : int32_t
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 3,
    };
    enum class Action : int32_t
    {
        PressAndClick = 0,
        Select = 1,
    };

    int keyCode = 0;
    Modifier modifier = Modifier::None;
    Action action = Action::PressAndClick;

    void Start() override;
    void Update() override;

private:
    bool IsModifierActive() const;
    void OnSubmit();

    bool mIgnoreUp = false;
    bool mIsInput = false;
    // The input's submit entry, taken off when the binding goes alone.
    UISubscriptions mSubscriptions;
};
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/UIButtonKeys.h"
