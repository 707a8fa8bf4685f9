#pragma once

#include <map>
#include <memory>
#include <string>

#include "kits/platform-services/IOSStoreProductView.h"
#include "kits/platform-services/PAV_Singleton.h"

// The registry of store page views: the component on
// "IOSStoreProductViewRegistry" that takes the plug-in's answers about a view.
struct IOSStoreProductViewRegistry : PAV_Singleton<IOSStoreProductViewRegistry>
{
    static void RegisterView(const std::shared_ptr<IOSStoreProductView>& view);
    static std::shared_ptr<IOSStoreProductView> FindView(int32_t viewId);

    void Awake();
    void OnProductViewLoaded(Trellis::ScriptString* viewId);
    void OnProductViewLoadedFailed(Trellis::ScriptString* viewId);
    void OnProductViewDismissed(Trellis::ScriptString* viewId);

    static void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    static inline std::map<int32_t, std::shared_ptr<IOSStoreProductView>> s_Views;
    static inline int32_t s_NextViewId = 1;
};
