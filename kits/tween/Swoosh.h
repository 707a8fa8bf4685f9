#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Core/Misc/EngineModule.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/tween/SwooshTween.h"

namespace SwooshKit
{
// The assembly of the library's script classes.
inline constexpr const char* kSwooshAssemblyName = "KitScripts.dll";

// The one manager: a component on the persistent object "Swoosher", made on
// first use, stepping every tween from the engine's update callbacks (or a
// real-time coroutine for tweens that ignore the time scale).
struct Swoosh : VelkoEngine::TrellisBehaviour
{
    static inline SwooshEaseType defaultEaseType = SwooshEaseType::Linear;
    static inline SwooshLoopType defaultLoopType = SwooshLoopType::RestartFromBeginning;
    static inline SwooshUpdateType defaultUpdateType = SwooshUpdateType::Update;
    static inline SwooshDuplicatePropertyRuleType duplicatePropertyRule = SwooshDuplicatePropertyRuleType::None;
    static inline SwooshLogLevel logLevel = SwooshLogLevel::Warn;
    static inline bool validateTargetObjectsEachTick = true;

    bool _timeScaleIndependentUpdateIsRunning = false;

    // Null once the application began quitting.
    static Swoosh* instance();
    static std::shared_ptr<SwooshTween> to(Trellis::ScriptObject* target, float duration, SwooshTweenConfig& config);
    static std::shared_ptr<SwooshTween> from(Trellis::ScriptObject* target, float duration, SwooshTweenConfig& config);
    static void addTween(const SwooshTweenPtr& tween);
    static bool removeTween(const AbstractGoTween* tween);
    // No list at all when no tween has the id.
    static std::optional<std::vector<SwooshTweenPtr>> tweensWithId(int id);
    static std::vector<std::shared_ptr<SwooshTween>> tweensWithTarget(Trellis::ScriptObject* target, bool traverseCollections = false);
    static void killAllTweensWithTarget(Trellis::ScriptObject* target);

    // "{0}", "{1}" ... in the format are replaced by the parameters.
    static void log(const std::string& format, const std::vector<std::string>& paramList = {});
    static void warn(const std::string& format, const std::vector<std::string>& paramList = {});
    static void error(const std::string& format, const std::vector<std::string>& paramList = {});

    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnApplicationQuit();

    static void handleUpdateOfType(SwooshUpdateType updateType, float deltaTime);
    ScriptEnumerator* timeScaleIndependentUpdate();

    static const std::vector<SwooshTweenPtr>& tweens();
    // Drops every tween and forgets the manager and the quitting state
    // (tests and the module's clean-up leave nothing behind); a test also
    // destroys the manager's object.
    static void ResetForTests(bool destroyManagerObject = true);
    // How many tweens the packed step of float properties holds.
    static size_t PackedCountForTests();
    // Off: every tween takes the full step (those packed stay until they leave).
    static void SetPackedStepForTests(bool enabled);
};

// One-line tweens of a transform or a material.
struct SwoosherTweenExtensions
{
    using Transform = VelkoEngine::Transform;
    static std::shared_ptr<SwooshTween> eularAnglesTo(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> localEularAnglesTo(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> positionTo(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> localPositionTo(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> scaleTo(Transform* self, float duration, float endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> scaleTo(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> shake(Transform* self, float duration, const Vector3& shakeMagnitude,
                                              SwooshShakeType shakeType = SwooshShakeType::Position, int frameMod = 1,
                                              bool useLocalProperties = false);
    static std::shared_ptr<SwooshTween> eularAnglesFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> localEularAnglesFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> positionFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> localPositionFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> scaleFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative = false);
    static std::shared_ptr<SwooshTween> colorTo(VelkoEngine::Material* self, float duration, const Color& endValue,
                                                const std::string& colorName = "_Color");
    static std::shared_ptr<SwooshTween> colorFrom(VelkoEngine::Material* self, float duration, const Color& endValue,
                                                  const std::string& colorName = "_Color");
};
} // namespace SwooshKit

// The tween library: its manager's script class, registered as the library
// loads; its clean-up drops what is left.
extern const EngineModule kTweenKitModule;
