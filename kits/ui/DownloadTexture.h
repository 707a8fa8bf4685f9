#pragma once

#include <string>

#include "kits/ui/UICamera.h"

class Texture;
class WWW;

namespace UI
{
// Shows an image downloaded from `url` on the object's texture widget. No
// web address is built in: an empty `url` takes the address a program sets
// with `SetDefaultAddress`, and with neither nothing is requested.
class DownloadTexture : public UIBehaviour
{
public:
    std::string url;
    static void SetDefaultAddress(const std::string& address);
    static const std::string& DefaultAddress();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    Texture* downloaded() const { return mTex; }

private:
    void Dispose();

    ::WWW* mRequest = nullptr;
    Texture* mTex = nullptr;
};
} // namespace UI
