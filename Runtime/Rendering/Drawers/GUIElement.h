#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/Rect.h"

// A component placed on the screen by its transform instead of being rendered
// in the scene. While enabled and active it is listed in the GUI element
// registry, which the GUI layers of the cameras draw and hit-test.
class GUIElement : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)

public:
    GUIElement(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GUIElement() override;

    // cameraRect is the camera's pixel rectangle with zero origin.
    virtual void DrawElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels, origin at the bottom-left of the
    // camera rectangle, y upwards.
    virtual Rectf ComputeScreenRect(const Rectf& cameraRect) = 0;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(GUIElement)

// The instance IDs of the enabled, active GUI elements. Enabling or disabling
// only queues a change; the queue is applied when a GUI layer draws, so a hit
// test sees the set as the last draw committed it.
class GUIElementRegistry
{
public:
    struct Change
    {
        uint8_t add;
        int32_t instanceID;
    };

    void Queue(bool add, int32_t instanceID) { m_PendingChanges.push_back(Change{uint8_t(add ? 1 : 0), instanceID}); }
    void Commit();
    const std::set<int32_t>& GetElements() const { return m_Elements; }
    const std::vector<Change>& GetPendingChanges() const { return m_PendingChanges; }

private:
    std::set<int32_t> m_Elements;
    std::vector<Change> m_PendingChanges;
};

// Null outside the GUI layer's class life (start-up to clean-up).
GUIElementRegistry* GetGUIElementRegistry();
void CreateGUIElementRegistry();
void DestroyGUIElementRegistry();
