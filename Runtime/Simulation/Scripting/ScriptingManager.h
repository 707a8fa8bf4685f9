#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Allocator/STLAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class TrellisScriptCache;

// The script classes and methods engine code calls or compares against,
// looked up by name once at start, in this order. A member is null when its
// class or method is missing; every user tests it.
struct CommonScriptingClasses
{
    ScriptingClassPtr trellisBehaviour;
    ScriptingClassPtr component;
    ScriptingClassPtr scriptableObject;
    ScriptingClassPtr vector2;
    ScriptingClassPtr vector3;
    ScriptingClassPtr vector4;
    ScriptingClassPtr rect;
    ScriptingClassPtr rectOffset;
    ScriptingClassPtr quaternion;
    ScriptingClassPtr matrix4x4;
    ScriptingClassPtr bounds;
    ScriptingClassPtr resolution;
    ScriptingClassPtr particle;
    ScriptingClassPtr color;
    ScriptingClassPtr color32;
    ScriptingClassPtr sphericalHarmonicsL2;
    ScriptingClassPtr raycastHit;
    ScriptingClassPtr raycastHit2D;
    ScriptingClassPtr animationState;
    ScriptingClassPtr collider;
    ScriptingClassPtr camera;
    ScriptingClassPtr renderTexture;
    ScriptingClassPtr layerMask;
    ScriptingClassPtr waitForSeconds;
    ScriptingClassPtr waitForFixedUpdate;
    ScriptingClassPtr waitForEndOfFrame;
    ScriptingClassPtr characterInfo;
    ScriptingMethodPtr fontInvokeTextureRebuilt;
    ScriptingClassPtr www;
    ScriptingClassPtr mesh;
    ScriptingClassPtr lod;
    ScriptingClassPtr coroutine;
    ScriptingClassPtr collision;
    ScriptingClassPtr contactPoint;
    ScriptingClassPtr controllerColliderHit;
    ScriptingClassPtr collision2D;
    ScriptingClassPtr contactPoint2D;
    ScriptingClassPtr clothSphereColliderPair;
    ScriptingClassPtr engineObject;
    ScriptingClassPtr event;
    ScriptingClassPtr serializeField;
    ScriptingClassPtr serializePrivateVariables;
    ScriptingClassPtr formerlySerializedAsAttribute;
    ScriptingImagePtr engineImage;
    ScriptingClassPtr iSerializationCallbackReceiver;
    ScriptingMethodPtr onBeforeSerialize;
    ScriptingMethodPtr onAfterDeserialize;
    ScriptingClassPtr rpc;
    ScriptingClassPtr hostData;
    ScriptingClassPtr bitStream;
    ScriptingClassPtr networkPlayer;
    ScriptingClassPtr networkViewID;
    ScriptingClassPtr networkMessageInfo;
    ScriptingClassPtr guiStyle;
    ScriptingClassPtr textGenerator;
    ScriptingClassPtr animationCurve;
    ScriptingClassPtr boneWeight;
    ScriptingClassPtr terrain;
    ScriptingClassPtr detailPrototype;
    ScriptingClassPtr treePrototype;
    ScriptingClassPtr treeInstance;
    ScriptingClassPtr splatPrototype;
    ScriptingClassPtr animationEvent;
    ScriptingClassPtr assetBundleRequest;
    ScriptingClassPtr asyncOperation;
    ScriptingClassPtr resourceRequest;
    ScriptingClassPtr assetBundleCreateRequest;
    ScriptingClassPtr cacheIndex;
    ScriptingClassPtr cachedFile;
    ScriptingClassPtr keyframe;
    ScriptingClassPtr eventSecond;
    ScriptingClassPtr imageEffectOpaque;
    ScriptingClassPtr commandBuffer;
    ScriptingClassPtr graphicsDeviceType;
    ScriptingClassPtr imageEffectTransformsToLDR;
    ScriptingClassPtr iEnumerator;
    ScriptingClassPtr systemObject;
    ScriptingClassPtr systemString;
    ScriptingClassPtr int_32;
    ScriptingClassPtr floatSingle;
    ScriptingClassPtr floatDouble;
    ScriptingClassPtr byte;
    ScriptingClassPtr intPtr;
    ScriptingClassPtr uInt16;
    ScriptingClassPtr uInt32;
    ScriptingClassPtr int16;
    ScriptingClassPtr int64;
    ScriptingClassPtr boolean;
    ScriptingClassPtr multicastDelegate;
    ScriptingClassPtr hashtable;
    ScriptingClassPtr arrayList;
    ScriptingClassPtr iList;
    ScriptingClassPtr iDictionary;
    ScriptingClassPtr dateTime;
    ScriptingMethodPtr getRequiredComponents;
    ScriptingMethodPtr getParentTypeDisallowingMultipleInclusion;
    ScriptingMethodPtr setupCoroutineInvokeMember;
    ScriptingMethodPtr setupCoroutineInvokeStatic;
    ScriptingMethodPtr checkIsEditorScript;
    ScriptingMethodPtr extractStackTrace;
    ScriptingMethodPtr extractStringFromExceptionInternal;
    ScriptingMethodPtr postprocessStacktrace;
    ScriptingMethodPtr iEnumeratorMoveNext;
    ScriptingMethodPtr applicationCallLogCallback;
    ScriptingMethodPtr iEnumeratorGetCurrent;
    ScriptingMethodPtr iDisposableDispose;
    ScriptingMethodPtr beginGUI;
    ScriptingMethodPtr endGUI;
    ScriptingMethodPtr guiCallWindowDelegate;
    ScriptingMethodPtr eventMakeMasterEventCurrent;
    ScriptingMethodPtr doSendMouseEvents;
    ScriptingMethodPtr setProjectFolder;
    ScriptingClassPtr systemEnum;
    ScriptingClassPtr floatSingleArray;
    ScriptingClassPtr assemblyIsEditorAssembly;
    ScriptingClassPtr gradient;
    ScriptingClassPtr gradientColorKey;
    ScriptingClassPtr gradientAlphaKey;
    ScriptingClassPtr proceduralPropertyDescription;
    ScriptingClassPtr animator;
    ScriptingClassPtr animatorStateInfo;
    ScriptingClassPtr animatorTransitionInfo;
    ScriptingClassPtr animatorClipInfo;
    ScriptingClassPtr skeletonBone;
    ScriptingClassPtr humanBone;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute;
    ScriptingClassPtr stateMachineBehaviour;
    ScriptingClassPtr uiVertex;
    ScriptingClassPtr uiCharInfo;
    ScriptingClassPtr uiLineInfo;
    ScriptingMethodPtr velnetStaticUpdate;
    ScriptingClassPtr gameCenterPlatform;
    ScriptingClassPtr gcAchievementData;
    ScriptingClassPtr gcAchievementDescriptionData;
    ScriptingClassPtr gcScoreData;
    ScriptingClassPtr gcUserProfileData;
    ScriptingClassPtr webCamDevice;
    ScriptingClassPtr display;
    ScriptingMethodPtr displayRecreateDisplayList;
    ScriptingMethodPtr displayFireDisplaysUpdated;
    ScriptingMethodPtr cameraFireOnPreCull;
    ScriptingMethodPtr cameraFireOnPreRender;
    ScriptingMethodPtr cameraFireOnPostRender;
    ScriptingClassPtr adBannerView;
    ScriptingClassPtr adInterstitialAd;
    ScriptingMethodPtr adBannerWasClicked;
    ScriptingMethodPtr adBannerWasLoaded;
    ScriptingMethodPtr adInterstitialWasLoaded;
    ScriptingClassPtr localNotification;
    ScriptingClassPtr remoteNotification;
    ScriptingClassPtr reflectionProbeBlendInfo;
};

// The global game manager of manager slot 5 (its concrete class is the
// script manager that loads the assemblies): the common classes, the maps
// between native class IDs and script classes, the runtime script assets and
// the registry of shared method caches. Main thread, except the read-only
// lookups once filled.
class ScriptingManager : public GlobalGameManager
{
public:
    typedef std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemScriptManager>> RuntimeScriptSet;

    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Installs this manager as the scripting backend's engine services.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // Makes this manager the backend's engine services, or removes it.
    void SetAsEngineServices(bool installed);

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }

    // The class-ID table and the sorted class list, from the registered
    // native classes and the engine image's script classes.
    virtual void RebuildClassIDMaps();
    // Null outside the table or where no script class maps.
    ScriptingClassPtr GetScriptingClassForClassID(int32_t classID) const;
    // -1 for classes that mirror no native class (game scripts).
    int32_t ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    // A new object of the class without its constructor run; null for null.
    ScriptingObjectPtr NewObjectOrNull(ScriptingClassPtr klass) const;

    // The registry of shared method caches, by key hash.
    TrellisScriptCache* FindCache(uint32_t keyHash) const;
    void InsertCacheIfAbsent(uint32_t keyHash, TrellisScriptCache* cache);
    void RemoveCache(uint32_t keyHash);
    size_t GetCacheCount() const { return m_Caches.size(); }

    // The runtime script assets, by instance ID.
    RuntimeScriptSet& GetRuntimeScripts() { return m_RuntimeScripts; }

private:
    class Services;

    typedef std::pair<ScriptingClassPtr, int32_t> ClassEntry;

    RuntimeScriptSet m_RuntimeScripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr, stl_allocator<ScriptingClassPtr, kMemScriptManager>> m_ClassIDToClass;
    std::map<uint32_t, TrellisScriptCache*, std::less<uint32_t>,
             stl_allocator<std::pair<const uint32_t, TrellisScriptCache*>, kMemScriptManager>>
        m_Caches;
    std::vector<ClassEntry, stl_allocator<ClassEntry, kMemScriptManager>> m_ClassList;
    Services* m_Services;
};

// The manager of slot 5, or null before the global managers are loaded.
ScriptingManager* GetScriptingManagerPtr();
ScriptingManager& GetScriptingManager();
// The common classes of the installed manager; all null without one.
const CommonScriptingClasses& GetCommonScriptingClasses();

// FindScriptingClass; a miss logs "Unable to find type [%s]%s.%s".
ScriptingClassPtr FindRequiredScriptingClass(const char* assembly, const char* nameSpace, const char* className);
// The class by its names, then the first method of that name on it or its
// bases; a missing class gives no method.
ScriptingMethodPtr FindScriptingMethodByNames(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
// A miss logs "Unable to find method %s in [%s]%s.%s".
ScriptingMethodPtr FindRequiredScriptingMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
// Fills the table in its fixed lookup order.
void FillCommonScriptingClasses(CommonScriptingClasses& classes);

// The types the class's required-component attributes name, through the
// script-side attribute helper: a script array of types (entries may be
// null), or null when there are none or the helper is missing.
ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass);
// The base-most class of the chain that allows one instance per game
// object, through the script-side attribute helper; null when none.
ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr klass);
// The networking scripts' static update of the frame, when their assembly
// has one (a script exception is logged).
void InvokeNetworkStaticUpdate();
