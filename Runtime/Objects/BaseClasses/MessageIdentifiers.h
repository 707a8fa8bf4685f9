#pragma once

#include <cstdint>
#include <list>

#include "Core/Allocator/STLAllocator.h"

// Parameter type codes of a message and of a MessageData payload. A class ID
// (1 to 302) means a pointer to an engine object of that class.
enum MessageParameterType : int32_t
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocity = 100005,
    kMessageParameterRootMotion = 100006,
    kMessageParameterCollision2D = 100007,
    kMessageParameterAudioMixerFloat = 100008,
    kMessageParameterAudioMixerToggle = 100009,
};

// One built-in message. The records live for the whole process; message IDs
// are written into them when the message handler numbers the messages.
struct MessageIdentifier
{
    enum Options : uint32_t
    {
        kNoOptions = 0,
        // The script behaviour's general handler receives it.
        kSendToScripts = 1,
        // Left out of numbering: keeps ID -1 and is never sent.
        kNotNumbered = 2,
        // A script behaviour whose enabled flag is off does not receive it.
        kEnabledScriptsOnly = 4,
    };

    constexpr MessageIdentifier(const char* messageName, int32_t messageParameterType, uint32_t messageOptions,
                                const char* scriptType = nullptr)
        : name(messageName), scriptParameterType(scriptType), messageID(-1), parameterType(messageParameterType), options(messageOptions)
    {
    }

    bool HasOption(uint32_t option) const { return (options & option) != 0; }

    const char* name;
    // The script value type in which scripts see the integer parameter, or null.
    const char* scriptParameterType;
    int32_t messageID;
    int32_t parameterType;
    uint32_t options;
};

// The built-in messages in registration order: (variable, name, parameter
// type, options, script parameter type).
// clang-format off
#define VELKO_BUILTIN_MESSAGE_LIST(X) \
    X(kOnTriggerEnter, "OnTriggerEnter", 56, 1, nullptr) \
    X(kOnTriggerExit, "OnTriggerExit", 56, 1, nullptr) \
    X(kOnTriggerStay, "OnTriggerStay", 56, 1, nullptr) \
    X(kOnCollisionEnter, "OnCollisionEnter", 100004, 1, nullptr) \
    X(kOnCollisionExit, "OnCollisionExit", 100004, 1, nullptr) \
    X(kOnCollisionStay, "OnCollisionStay", 100004, 1, nullptr) \
    X(kOnCollisionEnter2D, "OnCollisionEnter2D", 100007, 1, nullptr) \
    X(kOnCollisionExit2D, "OnCollisionExit2D", 100007, 1, nullptr) \
    X(kOnCollisionStay2D, "OnCollisionStay2D", 100007, 1, nullptr) \
    X(kOnTriggerEnter2D, "OnTriggerEnter2D", 53, 1, nullptr) \
    X(kOnTriggerExit2D, "OnTriggerExit2D", 53, 1, nullptr) \
    X(kOnTriggerStay2D, "OnTriggerStay2D", 53, 1, nullptr) \
    X(kOnJointBreak, "OnJointBreak", 100002, 1, nullptr) \
    X(kOnTransformChanged, "OnTransformChanged", 100000, 0, nullptr) \
    X(kOnBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 0, 1, nullptr) \
    X(kOnTransformParentChanged, "OnTransformParentChanged", 0, 1, nullptr) \
    X(kOnTransformChildrenChanged, "OnTransformChildrenChanged", 0, 1, nullptr) \
    X(kOnParticleCollision, "OnParticleCollision", 1, 1, nullptr) \
    X(kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, 0, nullptr) \
    X(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 43, 0, nullptr) \
    X(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, 0, nullptr) \
    X(kOnDidModifyMesh, "OnDidModifyMesh", 0, 0, nullptr) \
    X(kOnLayersChanged, "OnLayersChanged", 0, 0, nullptr) \
    X(kOnDestroyedComponent, "OnDestroyedComponent", 0, 2, nullptr) \
    X(kOnDidAddComponent, "OnDidAddComponent", 2, 0, nullptr) \
    X(kOnDidRemoveComponent, "OnDidRemoveComponent", 2, 0, nullptr) \
    X(kOnBecameVisible, "OnBecameVisible", 0, 1, nullptr) \
    X(kOnBecameInvisible, "OnBecameInvisible", 0, 1, nullptr) \
    X(kOnWillRenderObject, "OnWillRenderObject", 0, 5, nullptr) \
    X(kOnPreCull, "OnPreCull", 0, 5, nullptr) \
    X(kOnPostRender, "OnPostRender", 0, 5, nullptr) \
    X(kOnPreRender, "OnPreRender", 0, 5, nullptr) \
    X(kOnControllerColliderHit, "OnControllerColliderHit", 100003, 1, nullptr) \
    X(kOnAnimatorMove, "OnAnimatorMove", 0, 5, nullptr) \
    X(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 100006, 0, nullptr) \
    X(kOnAnimatorIK, "OnAnimatorIK", 100000, 5, nullptr) \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, 0, nullptr) \
    X(kOnServerInitialized, "OnServerInitialized", 100000, 1, "NetworkPlayer") \
    X(kOnPlayerConnected, "OnPlayerConnected", 100000, 1, "NetworkPlayer") \
    X(kOnConnectedToServer, "OnConnectedToServer", 0, 1, nullptr) \
    X(kOnPlayerDisconnected, "OnPlayerDisconnected", 100000, 1, "NetworkPlayer") \
    X(kOnDisconnectedFromServer, "OnDisconnectedFromServer", 100000, 1, "NetworkDisconnection") \
    X(kOnFailedToConnect, "OnFailedToConnect", 100000, 1, "NetworkConnectionError") \
    X(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 100000, 1, "NetworkConnectionError") \
    X(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 100000, 1, "NetworkDisconnection") \
    X(kOnMasterServerEvent, "OnMasterServerEvent", 100000, 1, "MasterServerEvent") \
    X(kOnLevelWasLoaded, "OnLevelWasLoaded", 100000, 1, nullptr) \
    X(kOnApplicationPause, "OnApplicationPause", 100001, 1, nullptr) \
    X(kOnApplicationFocus, "OnApplicationFocus", 100001, 1, nullptr) \
    X(kOnApplicationQuit, "OnApplicationQuit", 0, 1, nullptr) \
    X(kOnTerrainChanged, "OnTerrainChanged", 100000, 1, "TerrainChangedFlags") \
    X(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, 0, nullptr) \
    X(kOnDidModifyMotion, "OnDidModifyMotion", 0, 0, nullptr) \
    X(kOnDidVelocityChange, "OnDidVelocityChange", 100005, 4, nullptr) \
    X(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, 0, nullptr) \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 0, 1, nullptr) \
    X(kOnDidModifyAudioMixer, "OnDidModifyAudioMixer", 0, 0, nullptr) \
    X(kOnChangeAudioMixerFloat, "OnChangeAudioMixerFloat", 100008, 0, nullptr) \
    X(kOnChangeAudioMixerMute, "OnChangeAudioMixerMute", 100009, 0, nullptr) \
    X(kOnChangeAudioMixerSolo, "OnChangeAudioMixerSolo", 100009, 0, nullptr) \
    X(kOnChangeAudioMixerBypassGroupEffects, "OnChangeAudioMixerBypassGroupEffects", 100009, 0, nullptr) \
    X(kOnChangeAudioMixerBypassSingleEffect, "OnChangeAudioMixerBypassSingleEffect", 100009, 0, nullptr) \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 0, 1, nullptr) \
    X(kOnMovieEvent, "OnMovieEvent", 100000, 1, nullptr) \
    X(kOnCanvasGroupChanged, "OnCanvasGroupChanged", 0, 1, nullptr) \
    X(kOnCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 0, 1, nullptr)
// clang-format on

#define VELKO_DECLARE_BUILTIN_MESSAGE(variable, name, type, options, scriptType) extern MessageIdentifier variable;
VELKO_BUILTIN_MESSAGE_LIST(VELKO_DECLARE_BUILTIN_MESSAGE)
#undef VELKO_DECLARE_BUILTIN_MESSAGE

enum
{
    kBuiltinMessageCount = 66
};

// The records in registration order; numbering walks it. Built by the static
// initialisation, freed by the static clean-up (null outside that span).
typedef std::list<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemPermanent>> MessageRegistrationList;
MessageRegistrationList* GetMessageRegistrationList();
