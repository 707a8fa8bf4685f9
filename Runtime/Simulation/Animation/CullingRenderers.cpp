/*
 * Keeps a component's list of renderers in step with the callback registered on each, so detaching
 * must be given the same callback and user data as attaching, and a visibility check reads only
 * the list.
 */
#include "Runtime/Simulation/Animation/CullingRenderers.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

void AttachCullingRenderers(Transform& root, ObjectEventCallback callback, void* userData, std::vector<Renderer*>& renderers)
{
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        if (Renderer* renderer = static_cast<Renderer*>(transform->GetGameObject().QueryComponentDerived(ClassID::Renderer)))
        {
            renderers.push_back(renderer);
            renderer->AddEvent(callback, userData);
        }
        // Pushed last to first, because the stack pops the newest entry: with children 0, 1, 2,
        // child 0 and its whole subtree are visited before child 1.
        for (int c = transform->GetChildrenCount(); c-- > 0;)
            stack.push_back(&transform->GetChild(c));
    }
}

void DetachCullingRenderers(std::vector<Renderer*>& renderers, ObjectEventCallback callback, void* userData)
{
    for (Renderer* renderer : renderers)
        renderer->RemoveEvent(callback, userData);
    renderers.clear();
}

bool AnyCullingRendererVisible(const std::vector<Renderer*>& renderers)
{
    return std::any_of(renderers.begin(), renderers.end(), [](const Renderer* r) { return r->IsVisible(); });
}

void ForgetCullingRenderer(std::vector<Renderer*>& renderers, const Object* renderer)
{
    // A renderer not in the list changes nothing, and its callback is not removed here.
    auto found = std::find(renderers.begin(), renderers.end(), renderer);
    if (found != renderers.end())
    {
        *found = renderers.back();
        renderers.pop_back();
    }
}
