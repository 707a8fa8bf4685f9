#pragma once

#include <memory>

#include "kits/sprite/camera/vexoCamera.h"
#include "kits/sprite/camera/vexoCameraAnchor.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/text/vexoTextMesh.h"
#include "scripting-api/Rendering/Camera.h"

// The bitmap font, the text mesh and the pixel-exact camera as script
// components (see vexoSpriteComponents.h).
namespace VexoScripts
{
// One glyph, stored in a font's lists (and the map `SetDictionary` takes).
struct vexoFontChar : Trellis::ScriptObject
{
    VelkoEngine::Vector3 p0 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 p1 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 uv0 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 uv1 = VelkoEngine::Vector3(0, 0, 0);
    bool flipped = false;
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* gradientUv = nullptr;
    float advance = 0.0f;
    int32_t channel = 0;
};

struct vexoFontKerning : Trellis::ScriptObject
{
    int32_t c0 = 0;
    int32_t c1 = 0;
    float amount = 0.0f;
};

// A bitmap font as its stored fields (glyphs, the map form's lists,
// kerning, sizes, the engine references and the variants by platform),
// drawn by a model made from them on first use.
struct vexoFontData : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    float lineHeight = 0.0f;
    Trellis::ScriptArrayOf<vexoFontChar*>* chars = nullptr;
    Trellis::ScriptListOf<int32_t>* charDictKeys = nullptr;
    Trellis::ScriptListOf<vexoFontChar*>* charDictValues = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* fontPlatforms = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* fontPlatformGUIDs = nullptr;
    // The variant `inst` resolved, possibly this font; not stored.
    vexoFontData* platformSpecificData = nullptr;
    bool hasPlatformData = false;
    bool managedFont = false;
    bool needMaterialInstance = false;
    bool isPacked = false;
    bool premultipliedAlpha = false;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    // Glyphs by character code (boxed ints), made from the stored lists by
    // `InitDictionary`; not stored.
    Trellis::ScriptHashtable* charDict = nullptr;
    bool useDictionary = false;
    Trellis::ScriptArrayOf<vexoFontKerning*>* kerning = nullptr;
    float largestWidth = 0.0f;
    VelkoEngine::Material* material = nullptr;
    // The material drawn with, as `Init` readied it; not stored.
    VelkoEngine::Material* materialInst = nullptr;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    bool textureGradients = false;
    int32_t gradientCount = 1;
    VelkoEngine::Vector2 texelSize = VelkoEngine::Vector2(0, 0);
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;

    // The model, made from the stored fields on first use; null (reported
    // once) when they do not describe a font that can be drawn.
    VexoKit::vexoFontData* Data();
    // The font to draw with: this one, or the variant of the kit's current
    // platform loaded by its resource GUID, initialised once.
    vexoFontData* inst();
    void Init();
    void ResetPlatformData();
    void InitDictionary();
    // Stores the map of character codes (boxed ints) to glyphs into the
    // stored lists, in the map's order.
    void SetDictionary(Trellis::ScriptHashtable* dict);
    void OnDestroy();

    std::unique_ptr<VexoKit::vexoFontData> m_Data;
    bool m_ReadFailed = false;
};

// The source of a font's data; at run time only its version upgrade runs.
struct vexoFont : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::TextAsset* bmFont = nullptr;
    VelkoEngine::Material* material = nullptr;
    VelkoEngine::Texture* texture = nullptr;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    bool dupeCaps = false;
    bool flipTextureY = false;
    bool proxyFont = false;
    bool useVexoCamera = false;
    int32_t targetHeight = 640;
    float targetOrthoSize = 1.0f;
    vexoSpriteCollectionSize* sizeDef = nullptr;
    int32_t gradientCount = 1;
    bool manageMaterial = false;
    bool loadable = false;
    int32_t charPadX = 0;
    vexoFontData* data = nullptr;
    int32_t version = 0;

    vexoFont();
    void Upgrade();
};

// The text mesh's stored settings, one serializable record.
struct vexoTextMeshData : Trellis::ScriptObject
{
    int32_t version = 0;
    vexoFontData* font = nullptr;
    Trellis::ScriptString* text = nullptr;
    VelkoEngine::Color color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color color2 = VelkoEngine::Color(1, 1, 1, 1);
    bool useGradient = false;
    int32_t textureGradient = 0;
    int32_t anchor = static_cast<int32_t>(VelkoEngine::TextAnchor::LowerLeft);
    int32_t renderLayer = 0;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 1);
    bool kerning = false;
    int32_t maxChars = 16;
    bool inlineStyling = false;
    bool formatting = false;
    int32_t wordWrapWidth = 0;
    float spacing = 0.0f;
    float lineSpacing = 0.0f;
};

// The record as the kit's model takes it.
VexoKit::vexoTextMeshData TextModelOf(const vexoTextMeshData& record);

struct vexoTextMesh : VelkoEngine::TrellisBehaviour
{
    vexoTextMeshData* data = nullptr;
    // The settings as older data stored them on the component itself; read
    // only by UpgradeData, into `data`, while its version is not 1.
    vexoFontData* _font = nullptr;
    Trellis::ScriptString* _text = nullptr;
    VelkoEngine::Color _color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color _color2 = VelkoEngine::Color(1, 1, 1, 1);
    bool _useGradient = false;
    int32_t _textureGradient = 0;
    int32_t _anchor = static_cast<int32_t>(VelkoEngine::TextAnchor::LowerLeft);
    VelkoEngine::Vector3 _scale = VelkoEngine::Vector3(1, 1, 1);
    bool _kerning = false;
    int32_t _maxChars = 16;
    bool _inlineStyling = false;
    bool _formatting = false;
    int32_t _wordWrapWidth = 0;
    float spacing = 0.0f;
    float lineSpacing = 0.0f;

    // The engine's mesh filter and renderer, looked up once.
    VelkoEngine::MeshFilter* meshFilter = nullptr;
    VelkoEngine::Renderer* _cachedRenderer = nullptr;

    void UpgradeData();

    Trellis::ScriptString* text();
    void set_text(Trellis::ScriptString* value);
    vexoFontData* font();
    void set_font(vexoFontData* value);
    bool formatting();
    void set_formatting(bool value);
    int32_t wordWrapWidth();
    void set_wordWrapWidth(int32_t value);
    VelkoEngine::Color color();
    void set_color(const VelkoEngine::Color& value);
    VelkoEngine::Color color2();
    void set_color2(const VelkoEngine::Color& value);
    bool useGradient();
    void set_useGradient(bool value);
    int32_t anchor();
    void set_anchor(int32_t value);
    VelkoEngine::Vector3 scale();
    void set_scale(const VelkoEngine::Vector3& value);
    bool kerning();
    void set_kerning(bool value);
    int32_t maxChars();
    void set_maxChars(int32_t value);
    int32_t textureGradient();
    void set_textureGradient(int32_t value);
    bool inlineStyling();
    void set_inlineStyling(bool value);
    float Spacing();
    void set_Spacing(float value);
    float LineSpacing();
    void set_LineSpacing(float value);
    int32_t SortingOrder();
    void set_SortingOrder(int32_t value);
    Trellis::ScriptString* FormattedText();
    bool useInlineStyling();
    VelkoEngine::Renderer* CachedRenderer();

    void MakePixelPerfect();
    void Commit();
    void DoNotUse__CommitInternal();
    void Init();
    void Init(bool force);
    void ForceBuild();
    bool UsesSpriteCollection(vexoSpriteCollectionData* spriteCollection);
    void UpdateMaterial();
    void FormatText();
    Trellis::ScriptString* FormatText(Trellis::ScriptString* source);
    int32_t NumTotalCharacters();
    int32_t NumDrawnCharacters();
    [[deprecated("Use GetEstimatedMeshBoundsForString().size instead")]] VelkoEngine::Vector2
    GetMeshDimensionsForString(Trellis::ScriptString* str)
    {
        return MeasureStringForScripts(str);
    }
    // The script method behind the obsolete member: registering the member
    // itself would warn wherever the registration's templates are made.
    VelkoEngine::Vector2 MeasureStringForScripts(Trellis::ScriptString* str);
    VelkoEngine::Bounds GetEstimatedMeshBoundsForString(Trellis::ScriptString* str);
    static int32_t GetInlineStyleCommandLength(int32_t inlineChar);

    void Awake();
    void LateUpdate();
    void OnDestroy();

    VexoKit::vexoTextMesh m_Model;
    int m_SeenWrites[4] = {-1, -1, -1, -1};

    vexoTextMeshData& Record();
    void PushMesh() { PushKitMesh(this, m_Model.mesh, m_SeenWrites); }
};

// The hidden component that commits queued text meshes late in every frame
// and once right after it is enabled; made on the first queueing.
struct vexoUpdateManager : VelkoEngine::TrellisBehaviour
{
    static vexoUpdateManager* inst;
    // The manager: the one woken in a loaded scene, else one made on a
    // hidden game object "@vexoUpdateManager" kept across scene loads.
    static vexoUpdateManager* Instance();
    static void QueueCommit(vexoTextMesh* textMesh);
    static void FlushQueues();
    void Awake();
    void OnEnable();
    void LateUpdate();
    void OnDestroy();
};

// The pixel-exact camera's stored settings.
struct vexoCameraSettings : Trellis::ScriptObject
{
    int32_t projection = 0;
    float orthographicSize = 10.0f;
    float orthographicPixelsPerMeter = 100.0f;
    int32_t orthographicOrigin = 1;
    int32_t orthographicType = 0;
    int32_t transparencySortMode = 0;
    float fieldOfView = 60.0f;
    VelkoEngine::Rect rect = VelkoEngine::Rect(0, 0, 1, 1);
};

struct vexoCameraResolutionOverride : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    int32_t matchBy = 0;
    int32_t width = 0;
    int32_t height = 0;
    float aspectRatioNumerator = 4.0f;
    float aspectRatioDenominator = 3.0f;
    float scale = 1.0f;
    VelkoEngine::Vector2 offsetPixels;
    int32_t autoScaleMode = 0;
    int32_t fitMode = 0;

    static vexoCameraResolutionOverride* DefaultOverride();
    bool Match(int32_t pixelWidth, int32_t pixelHeight);
    void Upgrade(int32_t version);
    // The record as the kit's camera reads it, and back.
    VexoKit::vexoCameraResolutionOverride Model() const;
    void Take(const VexoKit::vexoCameraResolutionOverride& model);
};

struct vexoCamera : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    vexoCameraSettings* cameraSettings = nullptr;
    Trellis::ScriptArrayOf<vexoCameraResolutionOverride*>* resolutionOverride = nullptr;
    vexoCamera* inheritSettings = nullptr;
    int32_t nativeResolutionWidth = 960;
    int32_t nativeResolutionHeight = 640;
    bool viewportClippingEnabled = false;
    VelkoEngine::Vector4 viewportRegion = VelkoEngine::Vector4(0, 0, 100, 100);
    float zoomFactor = 1.0f;
    bool forceResolutionInEditor = false;
    VelkoEngine::Vector2 forceResolution = VelkoEngine::Vector2(960, 640);
    // The engine camera on the same object, found once.
    VelkoEngine::Camera* _velkoCamera = nullptr;

    vexoCameraSettings* CameraSettings() { return cameraSettings; }
    float ZoomFactor() { return m_Model.ZoomFactor(); }
    void set_ZoomFactor(float value);
    VelkoEngine::Rect ScreenExtents() { return m_Model.ScreenExtents(); }
    VelkoEngine::Vector2 TargetResolution() { return m_Model.TargetResolution(); }
    VelkoEngine::Rect NativeScreenExtents() { return m_Model.NativeScreenExtents(); }
    VelkoEngine::Vector2 NativeResolution() { return m_Model.NativeResolution(); }
    // Obsolete members, kept for older scripts.
    VelkoEngine::Vector2 ScreenOffset() { return m_Model.ScreenOffset(); }
    VelkoEngine::Vector2 resolution() { return m_Model.resolution(); }
    VelkoEngine::Vector2 ScreenResolution() { return m_Model.ScreenResolution(); }
    VelkoEngine::Vector2 ScaledResolution() { return m_Model.ScaledResolution(); }
    float zoomScale() { return m_Model.zoomScale(); }
    void set_zoomScale(float value);
    vexoCamera* SettingsRoot();
    vexoCamera* InheritConfig() { return inheritSettings; }
    void set_InheritConfig(vexoCamera* value);
    VelkoEngine::Camera* VelkoCamera();
    VelkoEngine::Camera* ScreenCamera();
    vexoCameraResolutionOverride* CurrentResolutionOverride();
    static vexoCamera* Instance();
    static vexoCamera* CameraForLayer(int32_t layer);
    float GetSizeAtDistance(float distance) { return m_Model.GetSizeAtDistance(distance); }
    void UpdateCameraMatrix();
    VelkoEngine::Matrix4x4 GetProjectionMatrixForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                          float pixelWidth, float pixelHeight, bool halfTexelOffset,
                                                          VelkoEngine::Rect& screenExtents, VelkoEngine::Rect& unscaledScreenExtents);
    VelkoEngine::Vector2 GetScaleForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride, float width,
                                             float height);
    VelkoEngine::Vector2 GetOffsetForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                              const VelkoEngine::Vector2& scale, float width, float height);
    static VelkoEngine::Matrix4x4 OrthoOffCenter(const VelkoEngine::Vector2& scale, float left, float right, float bottom, float top,
                                                 float zNear, float zFar);
    VelkoEngine::Vector2 GetScreenPixelDimensions() { return m_Model.GetScreenPixelDimensions(); }
    void Upgrade();

    void Awake();
    void OnEnable();
    void OnPreCull();
    void OnDestroy();

    VexoKit::vexoCamera m_Model;
    std::unique_ptr<VexoKit::vexoEngineCameraView> m_View;

    // The stored fields into the model (the inherited camera's too).
    void Bind();
    // The model's fields back into the stored ones (after an upgrade).
    void Store();
};

// Keeps its object on one of nine points of a camera's visible area.
struct vexoCameraAnchor : VelkoEngine::TrellisBehaviour
{
    int32_t anchor = -1;
    int32_t _anchorPoint = static_cast<int32_t>(VexoKit::Anchor::UpperLeft);
    bool anchorToNativeBounds = false;
    VelkoEngine::Vector2 offset;
    // Stored as "vexoCamera": the kit camera older data named.
    vexoCamera* m_LegacyCamera = nullptr;
    VelkoEngine::Camera* _anchorCamera = nullptr;
    VelkoEngine::Camera* _anchorCameraCached = nullptr;
    vexoCamera* _anchorVexoCamera = nullptr;
    VelkoEngine::Transform* _myTransform = nullptr;

    int32_t AnchorPoint();
    void set_AnchorPoint(int32_t value) { _anchorPoint = value; }
    VelkoEngine::Vector2 AnchorOffsetPixels() { return offset; }
    void set_AnchorOffsetPixels(const VelkoEngine::Vector2& value) { offset = value; }
    bool AnchorToNativeBounds() { return anchorToNativeBounds; }
    void set_AnchorToNativeBounds(bool value) { anchorToNativeBounds = value; }
    // The own transform, looked up once.
    VelkoEngine::Transform* myTransform();
    VelkoEngine::Camera* AnchorCamera();
    void set_AnchorCamera(VelkoEngine::Camera* value);
    vexoCamera* AnchorVexoCamera();
    void UpdateTransform();
    void ForceUpdateTransform() { UpdateTransform(); }
    void Start() { UpdateTransform(); }
    void LateUpdate() { UpdateTransform(); }
};

// Keep the font's, the text mesh's, the update manager's, the camera's and
// the anchor's units in every program; the text registration calls them.
void RegisterFontDataKitScript();
void RegisterFontKitScript();
void RegisterUpdateManagerKitScript();
void RegisterCameraKitScript();
void RegisterCameraAnchorKitScript();
} // namespace VexoScripts
