#include "kits/ui/DownloadTexture.h"
#include "kits/ui/UIExamples.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelText.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
namespace
{
std::string& DownloadTextureDefaultAddress()
{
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
        mRequest->LockBuffer();
        const bool loaded = LoadImageIntoTexture(*texture, mRequest->GetBuffer(), mRequest->GetDownloadedBytes(), false);
        mRequest->UnlockBuffer();
        if (loaded)
            mTex = texture;
        else
            DestroyObjectWithChecks(texture, true);
    }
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
