#pragma once

#include <string>

#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UIRoot.h"

namespace UI
{
// Gives the label (or sprite) on its object the text of a localization key,
// again whenever the language changes ("OnLocalize").
class UILocalize : public UIBehaviour, public UIMessageReceiver
{
public:
    // Empty: the label's text at the first localization becomes the key.
    std::string key;

    void set_value(const std::string& v);

    void OnEnable() override
    {
        if (mStarted)
            OnLocalize();
    }
    void Start() override
    {
        mStarted = true;
        OnLocalize();
    }
    bool ReceiveMessage(const std::string& name) override
    {
        if (name != "OnLocalize")
            return false;
        OnLocalize();
        return true;
    }

private:
    void OnLocalize();

    bool mStarted = false;
};
} // namespace UI
