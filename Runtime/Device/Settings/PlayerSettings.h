#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"

// The active colour space.
enum ColorSpace : int32_t
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// The texture class belongs to the texture area; the settings only keep
// references to textures, stored under the texture class's name.
struct PlayerSettingsTexture2D
{
    static const char* GetClassStringStatic() { return "Texture2D"; }
};

// A two-component value stored as "Vector2f".
struct PlayerSettingsVector2f
{
    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompoundValueMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// The screen aspect ratios a desktop build offers. Indexed by aspect-ratio
// code: 0 others, 1 4:3, 2 5:4, 3 16:10, 4 16:9.
struct AspectRatios
{
    enum
    {
        kOthers = 0,
        k4by3 = 1,
        k5by4 = 2,
        k16by10 = 3,
        k16by9 = 4,
        kCount = 5
    };
    bool ratios[kCount] = {true, true, true, true, true};

    DECLARE_SERIALIZE(AspectRatios)
};

template <class TransferFunction> void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratios[k4by3], "4:3");
    transfer.Transfer(ratios[k5by4], "5:4");
    transfer.Transfer(ratios[k16by10], "16:10");
    transfer.Transfer(ratios[k16by9], "16:9");
    transfer.Transfer(ratios[kOthers], "Others");
    transfer.Align();
}

// How the built game presents itself: identity, orientations, rendering path
// and colour space, cursor, audio-session wishes, background behaviour and the
// assets kept loaded. A global manager in slot 0, read-only after loading;
// every stored field, also one nothing reads, is read and written back in its
// place so that the data round-trips unchanged.
class PlayerSettings : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(PlayerSettings)

    // "defaultScreenOrientation" and the auto-rotation flags.
    enum DefaultOrientation
    {
        kPortrait = 0,
        kPortraitUpsideDown = 1,
        kLandscapeRight = 2,
        kLandscapeLeft = 3,
        kAutoRotation = 4,
    };
    enum RenderingPath
    {
        kRenderPathVertexLit = 0,
        kRenderPathForward = 1,
        kRenderPathDeferredLighting = 2,
        kRenderPathDeferredShading = 3,
    };

    PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    // Loaded from a file (not created from code) with a graphics device:
    // hands the default cursor to the cursor state.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Rendering path to 0..3, colour space to 0..1.
    void CheckConsistency() override;

    // The auto-rotation flag of orientation code 0..3; any other code reports
    // "orientation out of range" and answers false.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when the device renders in linear space, else gamma.
    int GetDesiredColorSpace() const;
    // Gives the cursor state the default cursor when one is set.
    void ApplyDefaultCursor() const;

    int GetDefaultScreenOrientation() const { return m_DefaultScreenOrientation; }
    int GetTargetResolution() const { return m_TargetResolution; }
    int GetAccelerometerFrequency() const { return m_AccelerometerFrequency; }
    int GetRenderingPath() const { return m_RenderingPath; }
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    int GetActiveColorSpaceSetting() const { return m_ActiveColorSpace; }
    bool GetStereoscopic3D() const { return m_Stereoscopic3D; }
    int GetIOSAppInBackgroundBehavior() const { return m_IOSAppInBackgroundBehavior; }
    bool GetUseOSAutorotation() const { return m_UseOSAutorotation; }
    // The launch activity indicator's style, -1 for none.
    int GetIOSShowActivityIndicatorOnLoading() const { return m_IOSShowActivityIndicatorOnLoading; }
    bool GetDisableDepthAndStencilBuffers() const { return m_DisableDepthAndStencilBuffers; }
    bool GetOverrideIPodMusic() const { return m_OverrideIPodMusic; }
    bool GetPrepareIOSForRecording() const { return m_PrepareIOSForRecording; }
    bool GetSubmitAnalytics() const { return m_SubmitAnalytics; }
    bool GetGPUSkinning() const { return m_GPUSkinning; }
    void SetGPUSkinning(bool on) { m_GPUSkinning = on; }
    bool GetVirtualRealitySupported() const { return m_VirtualRealitySupported; }
    const std::string& GetBundleIdentifier() const { return m_BundleIdentifier; }
    const std::string& GetBundleVersion() const { return m_BundleVersion; }
    int32_t GetDefaultCursorInstanceID() const { return m_DefaultCursor.GetInstanceID(); }
    const PlayerSettingsVector2f& GetCursorHotspot() const { return m_CursorHotspot; }
    const dynamic_array<PPtr<Object>>& GetPreloadedAssets() const { return m_PreloadedAssets; }
    // Appended to download cache names when caching per project; empty here.
    const std::string& GetCacheDirectorySuffix() const { return m_CacheDirectorySuffix; }

    // A stored "targetResolution" of 2 means native (0) and 1 the middle fixed size (6).
    static int ConvertTargetResolution(int stored);

    // Class start-up: the old field names and the colour-space query.
    static void InitializeClass();
    // Graphics start-up: the default cursor of the loaded settings.
    static void PostInitializeClass();

private:
    bool m_AndroidProfiler = false;
    int m_DefaultScreenOrientation = kAutoRotation;
    int m_TargetDevice = 2;
    int m_TargetResolution = 0;
    int m_AccelerometerFrequency = 60;
    std::string m_CompanyName;
    std::string m_ProductName;
    PPtr<PlayerSettingsTexture2D> m_DefaultCursor;
    PlayerSettingsVector2f m_CursorHotspot;
    bool m_ShowVelkoSplashScreen = true;
    int m_DefaultScreenWidth = 1024;
    int m_DefaultScreenHeight = 768;
    int m_DefaultScreenWidthWeb = 960;
    int m_DefaultScreenHeightWeb = 600;
    int m_RenderingPath = kRenderPathForward;
    int m_MobileRenderingPath = kRenderPathForward;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int m_IOSShowActivityIndicatorOnLoading = -1;
    int m_AndroidShowActivityIndicatorOnLoading = -1;
    int m_IOSAppInBackgroundBehavior = 0;
    int m_DisplayResolutionDialog = 1;
    // Indexed by orientation code 0..3.
    bool m_AutorotationAllowed[4] = {true, true, true, true};
    bool m_UseOSAutorotation = true;
    bool m_Use32BitDisplayBuffer = true;
    bool m_DisableDepthAndStencilBuffers = false;
    bool m_DefaultIsFullScreen = true;
    bool m_DefaultIsNativeResolution = true;
    bool m_RunInBackground = false;
    bool m_CaptureSingleScreen = false;
    bool m_OverrideIPodMusic = false;
    bool m_PrepareIOSForRecording = false;
    bool m_SubmitAnalytics = true;
    bool m_UsePlayerLog = true;
    bool m_BakeCollisionMeshes = false;
    bool m_ForceSingleInstance = false;
    bool m_ResizableWindow = false;
    bool m_UseMacAppStoreValidation = false;
    bool m_GPUSkinning = false;
    bool m_XboxPIXTextureCapture = false;
    bool m_XboxEnableAvatar = false;
    bool m_XboxEnableKinect = false;
    bool m_XboxEnableKinectAutoTracking = false;
    bool m_XboxEnableFitness = false;
    bool m_VisibleInBackground = false;
    int m_MacFullscreenMode = 2;
    int m_D3D9FullscreenMode = 1;
    int m_D3D11FullscreenMode = 1;
    unsigned int m_XboxSpeechDB = 0;
    bool m_XboxEnableHeadOrientation = false;
    bool m_XboxEnableGuest = false;
    int m_XboxOneResolution = 0;
    PPtr<PlayerSettingsTexture2D> m_PS3SplashScreen;
    int m_VideoMemoryForVertexBuffers = 0;
    int m_PSP2PowerMode = 0;
    bool m_PSP2AcquireBGM = true;
    AspectRatios m_SupportedAspectRatios;
    std::string m_BundleIdentifier;
    std::string m_BundleVersion;
    dynamic_array<PPtr<Object>> m_PreloadedAssets;
    bool m_MetroEnableIndependentInputSource = false;
    bool m_MetroEnableLowLatencyPresentationAPI = false;
    bool m_XboxOneDisableKinectGpuReservation = false;
    bool m_VirtualRealitySupported = false;
    std::string m_CloudProjectID;
    std::string m_ProjectID;
    std::string m_ProjectName;
    std::string m_OrganizationID;
    bool m_CloudEnabled = false;

    // Held in memory, never stored; nothing reads the number.
    std::string m_CacheDirectorySuffix;
    std::string m_UnstoredText1;
    std::string m_UnstoredText2;
    std::string m_UnstoredText3;
    [[maybe_unused]] int32_t m_UnstoredValue = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(PlayerSettings)

// The player settings of manager slot 0. GetPlayerSettings expects them to be
// loaded; GetPlayerSettingsPtr answers null before, or when slot 0 holds none.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();

// -1 before the player settings are loaded; then their colour-space setting
// where the device supports linear colour, gamma otherwise (also when slot 0
// holds something else).
int32_t GetActiveColorSpace();

template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);

    transfer.Transfer(m_AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(m_DefaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(m_TargetDevice, "targetDevice");
    transfer.Transfer(m_TargetResolution, "targetResolution");
    // Written unconverted; the object holds the converted value afterwards.
    m_TargetResolution = ConvertTargetResolution(m_TargetResolution);
    transfer.Transfer(m_AccelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(m_CompanyName, "companyName");
    transfer.Transfer(m_ProductName, "productName");
    transfer.Transfer(m_DefaultCursor, "defaultCursor");
    transfer.Transfer(m_CursorHotspot, "cursorHotspot");
    transfer.Transfer(m_ShowVelkoSplashScreen, "m_ShowVelkoSplashScreen");
    transfer.Align();
    transfer.Transfer(m_DefaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(m_DefaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(m_DefaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(m_DefaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(m_IOSShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(m_AndroidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(m_IOSAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(m_DisplayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(m_AutorotationAllowed[kPortrait], "allowedAutorotateToPortrait");
    transfer.Transfer(m_AutorotationAllowed[kPortraitUpsideDown], "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(m_AutorotationAllowed[kLandscapeRight], "allowedAutorotateToLandscapeRight");
    transfer.Transfer(m_AutorotationAllowed[kLandscapeLeft], "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(m_UseOSAutorotation, "useOSAutorotation");
    transfer.Transfer(m_Use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(m_DisableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(m_DefaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(m_DefaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(m_RunInBackground, "runInBackground");
    transfer.Transfer(m_CaptureSingleScreen, "captureSingleScreen");
    transfer.Transfer(m_OverrideIPodMusic, "Override IPod Music");
    transfer.Transfer(m_PrepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(m_SubmitAnalytics, "submitAnalytics");
    transfer.Transfer(m_UsePlayerLog, "usePlayerLog");
    transfer.Transfer(m_BakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(m_ForceSingleInstance, "forceSingleInstance");
    transfer.Transfer(m_ResizableWindow, "resizableWindow");
    transfer.Transfer(m_UseMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Transfer(m_GPUSkinning, "gpuSkinning");
    transfer.Transfer(m_XboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(m_XboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(m_XboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(m_XboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(m_XboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(m_VisibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(m_MacFullscreenMode, "macFullscreenMode");
    transfer.Transfer(m_D3D9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(m_D3D11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(m_XboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(m_XboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(m_XboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(m_XboxOneResolution, "xboxOneResolution");
    transfer.Align();
    transfer.Transfer(m_PS3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(m_VideoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(m_PSP2PowerMode, "psp2PowerMode");
    transfer.Transfer(m_PSP2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(m_BundleIdentifier, "bundleIdentifier");
    transfer.Transfer(m_BundleVersion, "bundleVersion");
    transfer.Transfer(m_PreloadedAssets, "preloadedAssets");
    transfer.Transfer(m_MetroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(m_MetroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(m_XboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(m_VirtualRealitySupported, "virtualRealitySupported");
    transfer.Align();
    transfer.Align();
    transfer.Transfer(m_CloudProjectID, "cloudProjectId");
    transfer.Transfer(m_ProjectID, "projectId");
    transfer.Transfer(m_ProjectName, "projectName");
    transfer.Transfer(m_OrganizationID, "organizationId");
    transfer.Transfer(m_CloudEnabled, "cloudEnabled");
}
