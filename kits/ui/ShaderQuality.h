#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Shaders' level of detail follows the quality level.
class ShaderQuality : public UIBehaviour
{
public:
    void Update() override;

private:
    int mCurrent = 600;
};
} // namespace UI
