#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"

// One store page of other applications, by their store identifiers.
class IOSStoreProductView : public std::enable_shared_from_this<IOSStoreProductView>
{
public:
    // Made through the registry, which gives the view its identifier: with
    // the settings' default identifiers, or with these.
    static std::shared_ptr<IOSStoreProductView> Create();
    static std::shared_ptr<IOSStoreProductView> Create(const std::vector<std::string>& ids);

    void addProductId(const std::string& productId);
    void Load();
    void Show();
    void OnContentLoaded();
    void OnContentLoadFailed();
    void OnProductViewDismissed();
    void OnProductViewAppeard();

    int32_t id() const { return _id; }
    void SetId(int32_t value) { _id = value; }
    const std::vector<std::string>& Ids() const { return _ids; }

    PAV_Event<> Loaded;
    PAV_Event<> LoadFailed;
    PAV_Event<> Appeared;
    PAV_Event<> Dismissed;

private:
    std::vector<std::string> _ids;
    int32_t _id = 0;
};
