/*
 * Fetches an image and shows it on the object's texture widget. Start sends the request, Update
 * polls it until it is done and decodes the bytes, and Dispose then lets the request go, so later
 * updates do nothing. The component owns the decoded texture and destroys it in OnDestroy.
 */
#include "kits/ui/DownloadTexture.h"

#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UITexture.h"

namespace UI
{
namespace
{
std::string& DownloadTextureDefaultAddress()
{
    // Built on first use, so the address can be set from another file's static initialiser.
    static std::string s_Address;
    return s_Address;
}
} // namespace

void DownloadTexture::SetDefaultAddress(const std::string& address)
{
    DownloadTextureDefaultAddress() = address;
}

const std::string& DownloadTexture::DefaultAddress()
{
    return DownloadTextureDefaultAddress();
}

void DownloadTexture::Start()
{
    if (UIBehaviour::Get<UITexture>(gameObject()) == nullptr)
        UIBehaviour::Add<UITexture>(*gameObject());
    const std::string& address = url.empty() ? DefaultAddress() : url;
    // A request under way is kept: a second Start would otherwise overwrite its pointer without
    // releasing it.
    if (address.empty() || mRequest != nullptr)
        return;
    mRequest = CreateWWW(address, nullptr, -1, {});
}

// The request's wait, polled each frame. Bytes that are no image give no
// texture.
void DownloadTexture::Update()
{
    if (mRequest == nullptr || !mRequest->IsDone())
        return;
    if (mRequest->GetError().empty())
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->Reset();
        texture->AwakeAfterLoad(kAwakeCreatedFromCode);
        // The lock is held while the decoder reads straight from the request's buffer.
        mRequest->LockBuffer();
        const bool loaded = LoadImageIntoTexture(*texture, mRequest->GetBuffer(), mRequest->GetDownloadedBytes(), false);
        mRequest->UnlockBuffer();
        if (loaded)
            mTex = texture;
        else
            DestroyObjectWithChecks(texture, true);
    }
    // A failed download or decode leaves mTex unset, and the widget keeps what it showed.
    if (mTex != nullptr)
        if (UITexture* widget = UIBehaviour::Get<UITexture>(gameObject()))
        {
            widget->set_mainTexture(mTex);
            widget->MakePixelPerfect();
        }
    Dispose();
}

void DownloadTexture::Dispose()
{
    if (mRequest == nullptr)
        return;
    // Update calls this only once the request is done; OnDestroy can come while it is still
    // running.
    if (!mRequest->IsDone())
        mRequest->Cancel();
    mRequest->Release();
    mRequest = nullptr;
}

void DownloadTexture::OnDestroy()
{
    Dispose();
    if (mTex != nullptr)
        DestroyObjectWithChecks(mTex, true);
    mTex = nullptr;
}

namespace
{
const ClassAttributes<DownloadTexture> s_DownloadTextureClassAttributes{RequiresComponent<UITexture>("UITexture")};
} // namespace
} // namespace UI
