#pragma once

#include <cstddef>
#include <cstdint>

// Every class ID of the engine: (ID, name, base class ID or -1, abstract).
// IDs are persistent: serialized files, type trees and the scripting bridge
// name classes by them. No other ID is assigned.
// clang-format off
#define VELKO_CLASS_ID_LIST(X) \
    X(0, Object, -1, true) \
    X(1, GameObject, 18, false) \
    X(2, Component, 18, false) \
    X(3, LevelGameManager, 9, true) \
    X(4, Transform, 2, false) \
    X(5, TimeManager, 6, false) \
    X(6, GlobalGameManager, 9, true) \
    X(8, Behaviour, 2, true) \
    X(9, GameManager, 0, true) \
    X(11, AudioManager, 6, false) \
    X(12, ParticleAnimator, 2, false) \
    X(13, InputManager, 6, false) \
    X(15, EllipsoidParticleEmitter, 88, false) \
    X(18, EditorExtension, 0, false) \
    X(19, Physics2DSettings, 6, false) \
    X(20, Camera, 8, false) \
    X(21, Material, 130, false) \
    X(23, MeshRenderer, 25, false) \
    X(25, Renderer, 2, true) \
    X(26, ParticleRenderer, 25, false) \
    X(27, Texture, 130, true) \
    X(28, Texture2D, 27, false) \
    X(29, SceneSettings, 3, false) \
    X(30, GraphicsSettings, 6, false) \
    X(33, MeshFilter, 2, false) \
    X(41, OcclusionPortal, 2, false) \
    X(43, Mesh, 130, false) \
    X(45, Skybox, 8, false) \
    X(47, QualitySettings, 6, false) \
    X(48, Shader, 49, false) \
    X(49, TextAsset, 130, false) \
    X(50, Rigidbody2D, 2, false) \
    X(53, Collider2D, 8, true) \
    X(54, Rigidbody, 2, false) \
    X(55, PhysicsManager, 6, false) \
    X(56, Collider, 2, true) \
    X(57, Joint, 2, true) \
    X(58, CircleCollider2D, 53, false) \
    X(59, HingeJoint, 57, false) \
    X(60, PolygonCollider2D, 53, false) \
    X(61, BoxCollider2D, 53, false) \
    X(62, PhysicsMaterial2D, 130, false) \
    X(64, MeshCollider, 56, false) \
    X(65, BoxCollider, 56, false) \
    X(68, EdgeCollider2D, 53, false) \
    X(72, ComputeShader, 130, false) \
    X(74, AnimationClip, 207, false) \
    X(75, ConstantForce, 8, false) \
    X(76, WorldParticleCollider, 2, false) \
    X(78, TagManager, 6, false) \
    X(81, AudioListener, 180, false) \
    X(82, AudioSource, 180, false) \
    X(83, AudioClip, 271, false) \
    X(84, RenderTexture, 27, false) \
    X(87, MeshParticleEmitter, 88, false) \
    X(88, ParticleEmitter, 2, true) \
    X(89, Cubemap, 28, false) \
    X(90, Avatar, 130, false) \
    X(91, AnimatorController, 93, false) \
    X(92, GUILayer, 8, false) \
    X(93, RuntimeAnimatorController, 130, true) \
    X(94, ScriptMapper, 6, false) \
    X(95, Animator, 8, false) \
    X(96, TrailRenderer, 25, false) \
    X(98, DelayedCallManager, 6, false) \
    X(102, TextMesh, 2, false) \
    X(104, RenderSettings, 3, false) \
    X(108, Light, 8, false) \
    X(109, CGProgram, 49, false) \
    X(111, Animation, 8, false) \
    X(114, TrellisBehaviour, 8, false) \
    X(115, TrellisScript, 49, false) \
    X(116, TrellisManager, 6, false) \
    X(117, Texture3D, 27, false) \
    X(119, Projector, 8, false) \
    X(120, LineRenderer, 25, false) \
    X(121, Flare, 130, false) \
    X(122, Halo, 8, false) \
    X(123, LensFlare, 8, false) \
    X(124, FlareLayer, 8, false) \
    X(125, HaloLayer, 8, false) \
    X(126, NavMeshAreas, 6, false) \
    X(127, HaloManager, 3, false) \
    X(128, Font, 130, false) \
    X(129, PlayerSettings, 6, false) \
    X(130, NamedObject, 18, true) \
    X(131, GUITexture, 133, false) \
    X(132, GUIText, 133, false) \
    X(133, GUIElement, 8, true) \
    X(134, PhysicMaterial, 130, false) \
    X(135, SphereCollider, 56, false) \
    X(136, CapsuleCollider, 56, false) \
    X(137, SkinnedMeshRenderer, 25, false) \
    X(138, FixedJoint, 57, false) \
    X(141, BuildSettings, 6, false) \
    X(142, AssetBundle, 130, false) \
    X(143, CharacterController, 56, false) \
    X(144, CharacterJoint, 57, false) \
    X(145, SpringJoint, 57, false) \
    X(146, WheelCollider, 56, false) \
    X(147, ResourceManager, 6, false) \
    X(148, NetworkView, 8, false) \
    X(149, NetworkManager, 6, false) \
    X(150, PreloadData, 130, false) \
    X(153, ConfigurableJoint, 57, false) \
    X(154, TerrainCollider, 56, false) \
    X(155, MasterServerInterface, 6, false) \
    X(156, TerrainData, 130, false) \
    X(157, LightmapSettings, 3, false) \
    X(158, WebCamTexture, 27, false) \
    X(164, AudioReverbFilter, 181, false) \
    X(165, AudioHighPassFilter, 181, false) \
    X(166, AudioChorusFilter, 181, false) \
    X(167, AudioReverbZone, 8, false) \
    X(168, AudioEchoFilter, 181, false) \
    X(169, AudioLowPassFilter, 181, false) \
    X(170, AudioDistortionFilter, 181, false) \
    X(171, SparseTexture, 27, false) \
    X(180, AudioBehaviour, 8, true) \
    X(181, AudioFilter, 8, true) \
    X(182, WindZone, 8, false) \
    X(183, Cloth, 8, false) \
    X(184, ProctexArchive, 130, false) \
    X(185, ProceduralMaterial, 21, false) \
    X(186, ProceduralTexture, 27, false) \
    X(191, OffMeshLink, 8, false) \
    X(192, OcclusionArea, 2, false) \
    X(193, Tree, 2, false) \
    X(194, NavMeshObsolete, 130, false) \
    X(195, NavMeshAgent, 8, false) \
    X(196, NavMeshSettings, 3, false) \
    X(198, ParticleSystem, 2, false) \
    X(199, ParticleSystemRenderer, 25, false) \
    X(200, ShaderVariantCollection, 130, false) \
    X(205, LODGroup, 2, false) \
    X(207, Motion, 130, true) \
    X(208, NavMeshObstacle, 8, false) \
    X(212, SpriteRenderer, 25, false) \
    X(213, Sprite, 130, false) \
    X(215, ReflectionProbe, 8, false) \
    X(218, Terrain, 8, false) \
    X(220, LightProbeGroup, 8, false) \
    X(221, AnimatorOverrideController, 93, false) \
    X(222, CanvasRenderer, 2, false) \
    X(223, Canvas, 8, false) \
    X(224, RectTransform, 4, false) \
    X(225, CanvasGroup, 8, false) \
    X(226, BillboardAsset, 130, false) \
    X(227, BillboardRenderer, 25, false) \
    X(228, TreeWindAsset, 130, false) \
    X(229, AnchoredJoint2D, 230, true) \
    X(230, Joint2D, 8, true) \
    X(231, SpringJoint2D, 229, false) \
    X(232, DistanceJoint2D, 229, false) \
    X(233, HingeJoint2D, 229, false) \
    X(234, SliderJoint2D, 229, false) \
    X(235, WheelJoint2D, 229, false) \
    X(237, BaseVideoTexture, 27, true) \
    X(238, NavMeshData, 130, false) \
    X(240, AudioMixer, 130, false) \
    X(246, PhysicsUpdateBehaviour2D, 8, true) \
    X(247, ConstantForce2D, 246, false) \
    X(248, Effector2D, 8, true) \
    X(249, AreaEffector2D, 248, false) \
    X(250, PointEffector2D, 248, false) \
    X(251, PlatformEffector2D, 248, false) \
    X(252, SurfaceEffector2D, 248, false) \
    X(258, LightProbes, 130, false) \
    X(271, SampleClip, 130, false) \
    X(272, AudioMixerSnapshot, 130, false) \
    X(273, AudioMixerGroup, 130, false) \
    X(290, AssetBundleManifest, 130, false) \
    X(300, RuntimeInitializeOnLoadManager, 6, false) \
    X(301, CloudWebServicesManager, 6, false) \
    X(302, CloudServiceHandlerBehaviour, 8, false)
// clang-format on

struct ClassID
{
    enum : int32_t
    {
#define VELKO_CLASS_ID_ENUM(id, name, base, isAbstract) name = id,
        VELKO_CLASS_ID_LIST(VELKO_CLASS_ID_ENUM)
#undef VELKO_CLASS_ID_ENUM
    };
};

enum
{
    // One more than the highest class ID; the derivation matrix covers
    // exactly this many IDs.
    kClassIDBound = 303,
    // Width of the class ID in an object's flags word.
    kMaxClassIDBits = 11,
};

struct ClassIDTableEntry
{
    int32_t classID;
    const char* name;
    int32_t baseClassID;
    bool isAbstract;
};

// The list above as data, in ascending ID order.
const ClassIDTableEntry* GetClassIDTable(size_t& outCount);
// The entry of a class ID, or null when the ID is not assigned.
const ClassIDTableEntry* FindClassIDTableEntry(int32_t classID);
