#pragma once

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/Vector2.h"

class GUIElement;

// Carried by a camera's game object to show the GUI elements: after the
// camera has rendered, the registered elements on layers the camera sees are
// drawn back to front; HitTest answers which one lies under a screen point.
class GUILayer : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(GUILayer, Behaviour)

public:
    GUILayer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GUILayer() override;

    void RenderElements();
    GUIElement* HitTest(const Vector2f& screenPosition);

    static void InitializeClass();
    static void CleanupClass();

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

VELKO_DECLARE_CLASS_CALLBACKS(GUILayer)
