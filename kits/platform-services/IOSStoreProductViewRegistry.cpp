/*
 * Numbers the store product views and brings the plug-in's answers to the right one. RegisterView
 * stores a view under a new number, the plug-in answers with that number as text, and HandleAnswer
 * finds the view and calls its matching method. The map and the counter are shared by all views.
 */
#include "kits/platform-services/IOSStoreProductViewRegistry.h"

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

void IOSStoreProductViewRegistry::RegisterView(const std::shared_ptr<IOSStoreProductView>& view)
{
    // The registry's object must be there before the plug-in answers.
    instance();
    view->SetId(s_NextViewId++);
    // The map holds a shared pointer, so a view stays alive after its maker lets go of it, until
    // the map is cleared.
    s_Views[view->id()] = view;
}

std::shared_ptr<IOSStoreProductView> IOSStoreProductViewRegistry::FindView(int32_t viewId)
{
    // Looking up with find adds nothing for an unknown number, where the index operator would
    // insert an empty entry.
    const auto found = s_Views.find(viewId);
    return found != s_Views.end() ? found->second : nullptr;
}

void IOSStoreProductViewRegistry::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void IOSStoreProductViewRegistry::HandleAnswer(const std::string& method, const std::string& payload)
{
    int32_t viewId = 0;
    // A payload that is no number and a number without a view both end as null, and are logged and
    // skipped. The local pointer also keeps the view alive while its handlers run.
    const std::shared_ptr<IOSStoreProductView> view = Pavrel::ParseInt32(payload, viewId) ? FindView(viewId) : nullptr;
    if (view == nullptr)
        return Pavrel::PluginLog("IOSStoreProductViewRegistry: the answer " + method + " names no view and was skipped");
    if (method == "OnProductViewLoaded")
        view->OnContentLoaded();
    else if (method == "OnProductViewLoadedFailed")
        view->OnContentLoadFailed();
    else if (method == "OnProductViewDismissed")
        view->OnProductViewDismissed();
}

// The method's own name becomes the text that HandleAnswer compares, so the two must change
// together.
#define VELKO_STORE_VIEW_ANSWER(name)                                                                                                      \
    void IOSStoreProductViewRegistry::name(Trellis::ScriptString* viewId)                                                                  \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(viewId));                                                                                   \
    }
VELKO_STORE_VIEW_ANSWER(OnProductViewLoaded)
VELKO_STORE_VIEW_ANSWER(OnProductViewLoadedFailed)
VELKO_STORE_VIEW_ANSWER(OnProductViewDismissed)
#undef VELKO_STORE_VIEW_ANSWER

void IOSStoreProductViewRegistry::ResetForTests()
{
    ResetSingletonForTests();
    // The counter is not set back here, so views made later do not take the numbers of those just
    // dropped.
    s_Views.clear();
}

namespace
{
const ScriptBehaviourRegistration<IOSStoreProductViewRegistry> s_IOSStoreProductViewRegistryScript(
    "KitScripts.dll", "", "IOSStoreProductViewRegistry",
    [](auto& c)
    {
        IOSStoreProductViewRegistry::AddSingletonMessages(c);
        c.template Method<&IOSStoreProductViewRegistry::OnProductViewLoaded>("OnProductViewLoaded");
        c.template Method<&IOSStoreProductViewRegistry::OnProductViewLoadedFailed>("OnProductViewLoadedFailed");
        c.template Method<&IOSStoreProductViewRegistry::OnProductViewDismissed>("OnProductViewDismissed");
    });
} // namespace
