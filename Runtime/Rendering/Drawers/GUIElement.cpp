/*
 * Creates, owns and deletes the single registry of GUI elements, and feeds it: an element queues
 * its instance ID when it joins or leaves the manager, and Commit later turns the queued changes
 * into the listed set.
 */
#include "Runtime/Rendering/Drawers/GUIElement.h"

namespace
{
GUIElementRegistry* s_GUIElementRegistry = nullptr;
} // namespace

GUIElementRegistry* GetGUIElementRegistry()
{
    return s_GUIElementRegistry;
}

void CreateGUIElementRegistry()
{
    if (s_GUIElementRegistry == nullptr)
        s_GUIElementRegistry = new GUIElementRegistry();
}

void DestroyGUIElementRegistry()
{
    delete s_GUIElementRegistry;
    s_GUIElementRegistry = nullptr;
}

void GUIElementRegistry::Commit()
{
    // Replayed in queue order, so the last change for an ID decides: off then on before a commit
    // leaves it listed.
    for (const Change& change : m_PendingChanges)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_PendingChanges.clear();
}

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUIElement::~GUIElement() = default;

void GUIElement::AddToManager()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->Queue(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->Queue(false, GetInstanceID());
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(GUIElement)
