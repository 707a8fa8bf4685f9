/*
 * Keeps the store identifiers of one product page and asks the plug-in to load and show it. Create
 * registers the view, and its number then marks each plug-in call.
 */
#include "kits/platform-services/IOSStoreProductView.h"

#include <algorithm>

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSStoreProductViewRegistry.h"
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
    // Registration sets the number that Load and Show send, so it must come before them.
    IOSStoreProductViewRegistry::RegisterView(view);
    return view;
}

void IOSStoreProductView::addProductId(const std::string& productId)
{
    // A repeated identifier is skipped and the first place is kept.
    if (std::find(_ids.begin(), _ids.end(), productId) == _ids.end())
        _ids.push_back(productId);
}

void IOSStoreProductView::Load()
{
    // Identifiers "12" and "34" become "12,34"; an empty list gives an empty text.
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
    // A loaded page is shown at once, before the Loaded handlers run.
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
