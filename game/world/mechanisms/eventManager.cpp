// Lost objects to bring back for light karma: once every one is back, the
// finished object shows in the placeholder's place.
#include "game/GameScripts.h"
#include "game/world/mechanisms/WorldEvents.h"
#include "game/world/WorldScriptSupport.h"

namespace eventManagerFile
{
using namespace WorldScripts;

// Start counts the lost objects, and each lostObject call takes one off; the call that brings the
// count to zero goes on to finish the event.
struct eventManager : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> placeholderObject = nullptr;
    Ref<GameObject> finishedObject = nullptr;
    GameObjectArray* objectsToDestroy = nullptr;
    float activateDelay = 0.0f;
    // A copy of the event's open count, refreshed after each change; the event itself decides
    // which call is the last.
    int32_t objectCount = 0;
    LostObjectsEvent event;

    void Start()
    {
        // Without a list nothing is counted and no object is told of this manager.
        if (objectsToDestroy == nullptr)
            return;
        for (size_t i = 0; i < objectsToDestroy->Length(); ++i)
        {
            // Each object is handed this manager's game object as the message's argument.
            Send(objectsToDestroy->Data()[i], "eventObject", gameObject());
            event.AddNode();
        }
        objectCount = event.Open();
    }

    ScriptEnumerator* lostObject()
    {
        // With three objects the count goes 2, 1, 0, and only the third call gets past the return
        // below. Closing before the wait means the count is already right while the delay runs.
        const bool last = event.Close();
        objectCount = event.Open();
        if (!last)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(activateDelay);
        // The finished object appears before the placeholder goes, and either may be left unset.
        if (finishedObject)
            finishedObject->SetActive(true);
        if (placeholderObject)
            placeholderObject->SetActive(false);
        Broadcast(Find("GUI"), "addLightKarma", Boxed<float>(4.0f));
        // Comes last, after the swap and the karma, because this object runs the coroutine.
        Object::Destroy(gameObject());
    }
};

const GameScript<eventManager> s_EventManager("eventManager", [](auto& c) {
    c.Field("placeholderObject", &eventManager::placeholderObject);
    c.Field("finishedObject", &eventManager::finishedObject);
    c.Field("objectsToDestroy", &eventManager::objectsToDestroy);
    c.Field("activateDelay", &eventManager::activateDelay);
    c.Field("objectCount", &eventManager::objectCount);
    c.template Method<&eventManager::lostObject>("lostObject");
});
} // namespace eventManagerFile
