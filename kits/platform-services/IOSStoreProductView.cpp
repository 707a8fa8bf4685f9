#include "kits/platform-services/IOSStoreProductView.h"

#include <algorithm>

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelSettings.h"

std::shared_ptr<IOSStoreProductView> IOSStoreProductView::Create()
{
    return Create(PavrelSettings::Instance().DefaultStoreProductsView);
}

std::shared_ptr<IOSStoreProductView> IOSStoreProductView::Create(const std::vector<std::string>& ids)
{
    auto view = std::make_shared<IOSStoreProductView>();
    for (const std::string& id : ids)
        view->addProductId(id);
    IOSStoreProductViewRegistry::RegisterView(view);
    return view;
}

void IOSStoreProductView::addProductId(const std::string& productId)
{
    if (std::find(_ids.begin(), _ids.end(), productId) == _ids.end())
        _ids.push_back(productId);
}

void IOSStoreProductView::Load()
{
    std::string joined;
    for (size_t i = 0; i < _ids.size(); ++i)
        joined += (i != 0 ? "," : "") + _ids[i];
    _createProductView(_id, joined.c_str());
}

void IOSStoreProductView::Show()
{
    _showProductView(_id);
}

void IOSStoreProductView::OnContentLoaded()
{
    _showProductView(_id);
    Loaded.Invoke();
}

void IOSStoreProductView::OnContentLoadFailed()
{
    LoadFailed.Invoke();
}

void IOSStoreProductView::OnProductViewDismissed()
{
    Dismissed.Invoke();
}

void IOSStoreProductView::OnProductViewAppeard()
{
    Appeared.Invoke();
}

void IOSStoreProductViewRegistry::RegisterView(const std::shared_ptr<IOSStoreProductView>& view)
{
    // The registry's object must be there before the plug-in answers.
    instance();
    view->SetId(s_NextViewId++);
    s_Views[view->id()] = view;
}

std::shared_ptr<IOSStoreProductView> IOSStoreProductViewRegistry::FindView(int32_t viewId)
{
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
