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

// Where the example item is placed.
class ExampleDragDropSurface : public UIBehaviour
{
public:
    bool rotatePlacedObject = false;
};
} // namespace UI
