#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragDrop.h"

namespace UI
{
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
