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
float ExampleClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

const bool sExampleMethods = [] {
    EventDelegate::RegisterMethod<ChatInput>("OnSubmit", &ChatInput::OnSubmit);
    EventDelegate::RegisterMethod<SetColorOnSelection>("SetSpriteBySelection", &SetColorOnSelection::SetSpriteBySelection);
    EventDelegate::RegisterMethod<Tutorial5>("SetDurationToCurrentProgress", &Tutorial5::SetDurationToCurrentProgress);
    EventDelegate::RegisterMethod<LanguageSelection>("OnChange", &LanguageSelection::OnChange);
    return true;
}();
} // namespace

void ChatInput::Start()
{
    mInput = UIBehaviour::Get<UIInput>(gameObject());
    if (mInput == nullptr)
        mInput = UIBehaviour::Add<UIInput>(*gameObject());
    if (mInput->label != nullptr)
        mInput->label->set_maxLineCount(1);
    if (fillWithDummyData && textList != nullptr)
        for (int i = 0; i < 30; ++i)
        {
            std::string line = i % 2 == 0 ? "[FFFFFF]" : "[AAAAAA]";
            line += "This is an example paragraph for the text list, testing line ";
            line += std::to_string(i);
            line += "[-]";
            textList->Add(line);
        }
}

void ChatInput::OnSubmit()
{
    if (textList == nullptr || mInput == nullptr)
        return;
    const std::string text = ToUTF8(WexelText::StripSymbols(ToWString(mInput->value())));
    if (text.empty())
        return;
    textList->Add(text);
    mInput->set_value(std::string());
    mInput->set_isSelected(false);
}

void LagPosition::OnEnable()
{
    mTrans = transform();
    mAbsolute = Position(*mTrans);
    mRelative = LocalPosition(*mTrans);
}

void LagPosition::Update()
{
    Transform* parent = mTrans->GetParent();
    if (parent == nullptr)
        return;
    const float delta = UIFrameTime(ignoreTimeScale);
    const Vector3 target = Position(*parent) + Rotation(*parent) * mRelative;
    mAbsolute.x = Mathf::Lerp(mAbsolute.x, target.x, ExampleClamp01(delta * speed.x));
    mAbsolute.y = Mathf::Lerp(mAbsolute.y, target.y, ExampleClamp01(delta * speed.y));
    mAbsolute.z = Mathf::Lerp(mAbsolute.z, target.z, ExampleClamp01(delta * speed.z));
    SetPosition(*mTrans, mAbsolute);
}

void LagRotation::OnEnable()
{
    mTrans = transform();
    mRelative = LocalRotation(*mTrans);
    mAbsolute = Rotation(*mTrans);
}

namespace
{
void SetWorldRotation(Transform& t, const Quaternion& q)
{
    Transform* parent = t.GetParent();
    SetLocalRotation(t, parent != nullptr ? Quaternion::Inverse(Rotation(*parent)) * q : q);
}
} // namespace

void LagRotation::Update()
{
    Transform* parent = mTrans->GetParent();
    if (parent == nullptr)
        return;
    const float delta = UIFrameTime(ignoreTimeScale);
    mAbsolute = Quaternion::Slerp(mAbsolute, Rotation(*parent) * mRelative, delta * speed);
    SetWorldRotation(*mTrans, mAbsolute);
}

void LookAtTarget::LateUpdate()
{
    if (target == nullptr)
        return;
    Transform& t = *transform();
    const Vector3 dir = Position(*target) - Position(t);
    if (Vector3::Magnitude(dir) > 0.001f)
        SetWorldRotation(t, Quaternion::Slerp(Rotation(t), Quaternion::LookRotation(dir), ExampleClamp01(speed * UIFrameTime(false))));
}

void PanWithMouse::Start()
{
    mTrans = transform();
    mStart = LocalRotation(*mTrans);
}

void PanWithMouse::Update()
{
    const float delta = RealTime::deltaTime();
    const Vector2 pos = UICamera::input().mousePosition ? UICamera::input().mousePosition() : Vector2(0, 0);
    if (range < 0.1f)
        range = 0.1f;
    const Vector2 screen = ScreenSize();
    const float halfWidth = screen.x * 0.5f;
    const float halfHeight = screen.y * 0.5f;
    const float x = std::clamp((pos.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = std::clamp((pos.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    mRot = Vector2::Lerp(mRot, Vector2(x, y), delta * 5.0f);
    SetLocalRotation(*mTrans, mStart * Quaternion::Euler(-mRot.y * degrees.y, mRot.x * degrees.x, 0.0f));
}

void SetColorOnSelection::SetSpriteBySelection()
{
    if (UIPopupList::current == nullptr)
        return;
    if (mWidget == nullptr)
        mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    if (mWidget == nullptr)
        return;
    static const std::pair<const char*, Color> kNamed[] = {
        {"White", Color::white()}, {"Red", Color::red()},   {"Green", Color::green()},     {"Blue", Color::blue()},
        {"Yellow", Color::yellow()}, {"Cyan", Color::cyan()}, {"Magenta", Color::magenta()},
    };
    for (const auto& [name, color] : kNamed)
        if (UIPopupList::current->value() == name)
            mWidget->set_color(color);
}

void Spin::Start()
{
    mTrans = transform();
    ::Rigidbody* body = gameObject()->QueryComponent<::Rigidbody>();
    mRb = body != nullptr ? body->GetInstanceID() : 0;
}

::Rigidbody* Spin::Body() const
{
    return mRb != 0 ? dynamic_cast<::Rigidbody*>(Object::IDToPointer(mRb)) : nullptr;
}

void Spin::Update()
{
    if (Body() == nullptr)
        ApplyDelta(UIFrameTime(ignoreTimeScale));
}

void Spin::FixedUpdate()
{
    if (Body() != nullptr)
        ApplyDelta(UIFrameTime(false));
}

void Spin::ApplyDelta(float delta)
{
    const Quaternion r = Quaternion::Euler(rotationsPerSecond * (delta * 360.0f));
    if (::Rigidbody* body = Body())
    {
        const Quaternionf q = body->GetRotation();
        const Quaternion next = Quaternion(q.x, q.y, q.z, q.w) * r;
        body->MoveRotation(Quaternionf(next.x, next.y, next.z, next.w));
        return;
    }
    Transform& t = mTrans != nullptr ? *mTrans : *transform();
    SetWorldRotation(t, Rotation(t) * r);
}

void SpinWithMouse::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name != "OnDrag" || !std::holds_alternative<Vector2>(arg))
        return;
    if (UICamera::currentTouch != nullptr)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::None;
    Transform& t = target != nullptr ? *target : *transform();
    SetLocalRotation(t, Quaternion::Euler(0.0f, -0.5f * std::get<Vector2>(arg).x * speed, 0.0f) * LocalRotation(t));
}

void Tutorial5::SetDurationToCurrentProgress()
{
    if (UIProgressBar::current == nullptr)
        return;
    std::vector<UITweener*> tweens;
    UIBehaviour::GetInChildren<UITweener>(transform(), false, tweens);
    for (UITweener* tw : tweens)
        tw->duration = Mathf::Lerp(2.0f, 0.5f, UIProgressBar::current->value());
}

void TypewriterEffect::Update()
{
    if (mLabel == nullptr)
    {
        mLabel = UIBehaviour::Get<UILabel>(gameObject());
        if (mLabel == nullptr)
            return;
        mText = ToWString(mLabel->processedText());
    }
    if (mOffset >= int(mText.size()))
    {
        UIBehaviour::Destroy(this);
        return;
    }
    if (mNextChar > RealTime::time())
        return;
    charsPerSecond = std::max(1, charsPerSecond);
    float delay = 1.0f / float(charsPerSecond);
    const char16_t c = mText[size_t(mOffset)];
    if (c == u'.' || c == u'!' || c == u'?' || c == u'\n')
        delay *= 4.0f;
    WexelText::ParseSymbol(mText, mOffset);
    mNextChar = RealTime::time() + delay;
    ++mOffset;
    mLabel->set_text(ToUTF8(mText.substr(0, size_t(std::min<int>(mOffset, int(mText.size()))))));
}

void UISliderColors::Start()
{
    mBar = UIBehaviour::Get<UIProgressBar>(gameObject());
    Update();
}

void UISliderColors::Update()
{
    if (sprite == nullptr || colors.empty() || mBar == nullptr)
        return;
    const float v = mBar->value() * float(colors.size() - 1);
    const int i = int(std::floor(v));
    Color c = colors[0];
    if (i >= 0)
        c = size_t(i + 1) < colors.size() ? Color::Lerp(colors[size_t(i)], colors[size_t(i + 1)], v - float(i)) : colors.back();
    c.a = sprite->color().a;
    sprite->set_color(c);
}

void WindowAutoYaw::OnEnable()
{
    if (uiCamera == nullptr)
        uiCamera = WexelTools::FindCameraForLayer(layer());
    mTrans = transform();
}

void WindowAutoYaw::OnDisable()
{
    SetLocalRotation(*mTrans, Quaternion::identity());
}

void WindowAutoYaw::Update()
{
    if (uiCamera == nullptr)
        return;
    const Vector3 p = Position(*mTrans);
    const float x = uiCamera->WorldToViewportPoint(Vector3f(p.x, p.y, p.z)).x;
    SetLocalRotation(*mTrans, Quaternion::Euler(0.0f, (x * 2.0f - 1.0f) * yawAmount, 0.0f));
}

void WindowDragTilt::OnEnable()
{
    mTrans = transform();
    mLastPos = Position(*mTrans);
}

void WindowDragTilt::Update()
{
    const Vector3 now = Position(*mTrans);
    mAngle += (now.x - mLastPos.x) * degrees;
    mLastPos = now;
    mAngle = WexelMath::SpringLerp(mAngle, 0.0f, 20.0f, UIFrameTime(false));
    SetLocalRotation(*mTrans, Quaternion::Euler(0.0f, 0.0f, -mAngle));
}

void PlayIdleAnimations::Start()
{
    mAnim = FindAnimationAtOrBelow(transform());
    if (mAnim == nullptr)
    {
        UIKitWarning(WexelTools::GetHierarchy(gameObject()) + " has no Animation component");
        UIBehaviour::Destroy(this);
        return;
    }
    for (int i = 0, n = mAnim->GetStateCount(); i < n; ++i)
    {
        AnimationState* state = mAnim->GetStateAtIndex(i);
        if (state == nullptr)
            continue;
        const std::string& clip = state->GetName();
        if (clip == "idle")
        {
            state->SetLayer(0);
            mIdle = state;
            mAnim->Play(*state, Animation::kStopSameLayer);
        }
        else if (clip.rfind("idle", 0) == 0)
        {
            state->SetLayer(1);
            mBreaks.push_back(state);
        }
    }
    if (mBreaks.empty())
        UIBehaviour::Destroy(this);
}

void PlayIdleAnimations::Update()
{
    const float now = VelkoEngine::Time::time();
    if (mNextBreak >= now || mBreaks.empty())
        return;
    AnimationState* next = mBreaks[0];
    float rest = VelkoEngine::Random::Range(5.0f, 15.0f);
    if (mBreaks.size() > 1)
    {
        int index = VelkoEngine::Random::Range(0, int(mBreaks.size()) - 1);
        if (index == mLastIndex)
            index = (index + 1) % int(mBreaks.size());
        mLastIndex = index;
        next = mBreaks[size_t(index)];
        rest = VelkoEngine::Random::Range(2.0f, 8.0f);
    }
    mAnim->CrossFade(*next, Animation::kStopSameLayer, 0.3f, true);
    mNextBreak = now + next->GetLength() + rest;
}

UIBehaviour* ExampleDragDropItem::CopyOnto(GameObject& target) const
{
    auto* copy = UIBehaviour::Add<ExampleDragDropItem>(target);
    CopyItemTo(*copy);
    copy->prefab = prefab;
    return copy;
}

void ExampleDragDropItem::OnDragDropRelease(GameObject* surface)
{
    ExampleDragDropSurface* dds = surface != nullptr ? UIBehaviour::Get<ExampleDragDropSurface>(surface) : nullptr;
    if (dds == nullptr)
    {
        UIDragDropItem::OnDragDropRelease(surface);
        return;
    }
    if (GameObject* child = WexelTools::AddChild(dds->gameObject(), prefab))
    {
        Transform& t = *static_cast<Transform*>(child->GetTransform());
        SetLocalScale(t, LocalScale(*dds->transform()));
        SetPosition(t, UICamera::lastHit.point);
        // The hit carries no normal: a flat surface faces back along its own z.
        if (dds->rotatePlacedObject)
            SetWorldRotation(t, Quaternion::LookRotation(Rotation(*dds->transform()) * Vector3(0, 0, -1)) * Quaternion::Euler(90, 0, 0));
    }
    // Not at once: the camera goes on to tell this object the press ended.
    UIBehaviour::DestroyAfterFrame(*gameObject());
}

void LoadLevelOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick" && !levelName.empty())
        VelkoEngine::Application::LoadLevel(Trellis::NewString(levelName.c_str()));
}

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

void OpenURLOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name != "OnClick")
        return;
    if (UILabel* label = UIBehaviour::Get<UILabel>(gameObject()))
    {
        const std::string url = label->GetUrlAtPosition(UICamera::lastHit.point);
        if (!url.empty())
            VelkoEngine::Application::OpenURL(Trellis::NewString(url.c_str()));
    }
}

void ShaderQuality::Update()
{
    const int level = (VelkoEngine::QualitySettings::GetQualityLevel() + 1) * 100;
    if (level != mCurrent)
    {
        mCurrent = level;
        VelkoEngine::Shader::set_globalMaximumLOD(level);
    }
}

void LanguageSelection::Start()
{
    mList = UIBehaviour::Get<UIPopupList>(gameObject());
    if (mList == nullptr)
        return;
    if (!Localization::knownLanguages().empty())
    {
        mList->items = Localization::knownLanguages();
        mList->set_value(Localization::language());
    }
    EventDelegate::Add(&mList->onChange, EventDelegate(this, "OnChange"));
}

void LanguageSelection::OnChange()
{
    if (UIPopupList::current != nullptr)
        Localization::set_language(UIPopupList::current->value());
}

namespace
{
const ClassAttributes<ChatInput> s_ChatInputClassAttributes{RequiresComponent<UIInput>("UIInput"),
                                                            VelkoEngine::ComponentMenu("Wexel/Examples/Chat Input")};
const ClassAttributes<DownloadTexture> s_DownloadTextureClassAttributes{RequiresComponent<UITexture>("UITexture")};
const ClassAttributes<ExampleDragDropItem> s_ExampleDragDropItemClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Drag and Drop Item (Example)")};
const ClassAttributes<ExampleDragDropSurface> s_ExampleDragDropSurfaceClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Drag and Drop Surface (Example)")};
const ClassAttributes<LagPosition> s_LagPositionClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Lag Position")};
const ClassAttributes<LagRotation> s_LagRotationClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Lag Rotation")};
const ClassAttributes<LoadLevelOnClick> s_LoadLevelOnClickClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Load Level On Click")};
const ClassAttributes<LookAtTarget> s_LookAtTargetClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Look At Target")};
const ClassAttributes<PanWithMouse> s_PanWithMouseClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Pan With Mouse")};
const ClassAttributes<PlayIdleAnimations> s_PlayIdleAnimationsClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Play Idle Animations")};
const ClassAttributes<SetColorOnSelection> s_SetColorOnSelectionClassAttributes{
    RequiresComponent<UIWidget>("UIWidget"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::ComponentMenu("Wexel/Examples/Set Color on Selection")};
const ClassAttributes<ShaderQuality> s_ShaderQualityClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                    VelkoEngine::ComponentMenu("Wexel/Examples/Shader Quality")};
const ClassAttributes<Spin> s_SpinClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Spin")};
const ClassAttributes<SpinWithMouse> s_SpinWithMouseClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Spin With Mouse")};
const ClassAttributes<TypewriterEffect> s_TypewriterEffectClassAttributes{RequiresComponent<UILabel>("UILabel"),
                                                                          VelkoEngine::ComponentMenu("Wexel/Examples/Typewriter Effect")};
const ClassAttributes<UISliderColors> s_UISliderColorsClassAttributes{RequiresComponent<UIProgressBar>("UIProgressBar"),
                                                                      VelkoEngine::ComponentMenu("Wexel/Examples/Slider Colors")};
const ClassAttributes<WindowAutoYaw> s_WindowAutoYawClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Window Auto-Yaw")};
const ClassAttributes<WindowDragTilt> s_WindowDragTiltClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Window Drag Tilt")};
const ClassAttributes<LanguageSelection> s_LanguageSelectionClassAttributes{
    RequiresComponent<UIPopupList>("UIPopupList"), VelkoEngine::ComponentMenu("Wexel/Interaction/Language Selection")};
} // namespace
} // namespace UI
