/*
 * Keeps the process-wide list of video textures and implements the camera texture on a platform
 * without cameras. A texture joins the list in its constructor and leaves it in
 * CleanupBeforeDestroy or, failing that, in its destructor. For the camera texture, playing and
 * capturing are separate states: Play sets the first even when InitCapture finds no device, and
 * Stop clears both.
 */
#include "Runtime/Textures/VideoTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// A function-local static is built on first use, so the list exists however early a texture is
// constructed.
std::vector<BaseVideoTexture*>& GetVideoTextureList()
{
    static std::vector<BaseVideoTexture*> s_List;
    return s_List;
}

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    GetVideoTextureList().push_back(this);
    m_Listed = true;
}

BaseVideoTexture::~BaseVideoTexture()
{
    LeaveList();
}

void BaseVideoTexture::CleanupBeforeDestroy()
{
    // The device texture can be deleted only while a graphics device exists.
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    LeaveList();
    Super::CleanupBeforeDestroy();
}

void BaseVideoTexture::LeaveList()
{
    // Both cleanup and the destructor come here, so the second call must do nothing.
    if (!m_Listed)
        return;
    std::vector<BaseVideoTexture*>& list = GetVideoTextureList();
    // Erasing at end() would be undefined; m_Listed guarantees that the entry is found. Erasing
    // keeps the order of the others.
    list.erase(std::find(list.begin(), list.end(), this));
    m_Listed = false;
}

WebCamTexture::WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

int WebCamTexture::FindDevice(const std::string& name)
{
    // No capture devices are reachable on this platform.
    const std::vector<std::string> devices;
    // With the device list empty, an empty name and a given name both end in -1, each with its own
    // error.
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications "
                    "(like Skype).");
        return -1;
    }
    const auto it = std::find(devices.begin(), devices.end(), name);
    if (it != devices.end())
        return int(it - devices.begin());
    ErrorString(("Cannot find webcam device " + name + ".").c_str());
    return -1;
}

void WebCamTexture::InitCapture()
{
    if (FindDevice(m_DeviceName) < 0)
        return;
    // A found device would start its capture here; none can be found.
    m_Capturing = false;
}

void WebCamTexture::Update()
{
    // Frames arrive only from a running capture.
}

void WebCamTexture::Play()
{
    // Since m_Capturing stays false here, each Play searches again and logs the error again.
    if (!m_Capturing)
        InitCapture();
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    // m_Capturing is left alone, so that Play after a pause would not have to set up a running
    // capture again.
    m_IsPlaying = false;
}

void WebCamTexture::Stop()
{
    m_Capturing = false;
    m_IsPlaying = false;
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(BaseVideoTexture)

// Registered under the texture base, as stored data names it.
void WebCamTexture::RegisterThisClass()
{
    // The parent class must be known before a class is registered under it, and may already have
    // been registered elsewhere.
    if (Object::ClassIDToRTTI(Texture::GetClassIDStatic()) == nullptr)
        Texture::RegisterThisClass();
    Object::RegisterClass(GetClassIDStatic(), Texture::GetClassIDStatic(), "WebCamTexture", int32_t(sizeof(WebCamTexture)),
                          &ProduceObjectHelper<WebCamTexture>, false);
}

void RegisterClassCallbacks_WebCamTexture()
{
    Object::RegisterClassCallbacks(WebCamTexture::GetClassIDStatic(), &WebCamTexture::RegisterThisClass, nullptr, nullptr, nullptr);
}
