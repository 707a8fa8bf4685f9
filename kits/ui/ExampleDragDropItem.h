#pragma once

#include <string>
#include <vector>

class Animation;
class AnimationState;
class Rigidbody;

#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragDrop.h"

class Texture;
class WWW;

namespace UI
{
class UIInput;
class UILabel;
class UIPopupList;
class UIProgressBar;
class UISprite;
class UITextList;
class UIWidget;

// An item that, dropped on a surface, leaves an instance of its prefab there.
class ExampleDragDropItem : public UIDragDropItem
{
public:
    GameObject* prefab = nullptr;
    UIBehaviour* CopyOnto(GameObject& target) const override;

protected:
    void OnDragDropRelease(GameObject* surface) override;
};
} // namespace UI
