#pragma once

#include <memory>
#include <string>
#include <vector>

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

namespace VexoKit
{
class vexoSpriteCollectionData;

// One frame of a clip: a sprite of a collection and an optional event.
struct vexoSpriteAnimationFrame
{
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteId = 0;
    bool triggerEvent = false;
    std::string eventInfo;
    int32_t eventInt = 0;
    float eventFloat = 0.0f;

    void CopyFrom(const vexoSpriteAnimationFrame& source) { CopyFrom(source, true); }
    void CopyFrom(const vexoSpriteAnimationFrame& source, bool full);
    void CopyTriggerFrom(const vexoSpriteAnimationFrame& source);
    void ClearTrigger();
};

// A named list of frames with a rate and a wrap mode. Frames are held by
// pointer so that a null entry (which stored data may hold) stays one.
struct vexoSpriteAnimationClip
{
    enum class WrapMode : int32_t
    {
        Loop = 0,
        LoopSection = 1,
        Once = 2,
        PingPong = 3,
        RandomFrame = 4,
        RandomLoop = 5,
        Single = 6,
    };
    using FrameList = std::vector<std::unique_ptr<vexoSpriteAnimationFrame>>;

    std::string name = "Default";
    // Absent until given: an absent list and an empty one differ.
    std::unique_ptr<FrameList> frames;
    float fps = 30.0f;
    int32_t loopStart = 0;
    WrapMode wrapMode = WrapMode::Loop;

    vexoSpriteAnimationClip() = default;
    explicit vexoSpriteAnimationClip(const vexoSpriteAnimationClip& source) { CopyFrom(source); }
    vexoSpriteAnimationClip& operator=(const vexoSpriteAnimationClip&) = delete;

    void CopyFrom(const vexoSpriteAnimationClip& source);
    void Clear();
    bool Empty() const { return name.empty() || !frames || frames->empty(); }
    int FrameCount() const { return frames ? static_cast<int>(frames->size()) : 0; }
    // The index must lie in 0 .. count - 1.
    vexoSpriteAnimationFrame* GetFrame(int frame) const { return (*frames)[static_cast<size_t>(frame)].get(); }
    // Appends a frame (building clips in code and from content).
    vexoSpriteAnimationFrame& AddFrame(vexoSpriteCollectionData* collection, int32_t spriteId);
};

// A library of clips; a clip id is an index into `clips`.
class vexoSpriteAnimation
{
public:
    std::vector<std::unique_ptr<vexoSpriteAnimationClip>> clips;

    vexoSpriteAnimationClip* GetClipByName(const std::string& name) const;
    vexoSpriteAnimationClip* GetClipById(int id) const;
    int GetClipIdByName(const std::string& name) const;
    int GetClipIdByName(const vexoSpriteAnimationClip* clip) const;
    vexoSpriteAnimationClip* FirstValidClip() const;
    vexoSpriteAnimationClip& AddClip(const std::string& name);
};
} // namespace VexoKit

// The animation library as a script component, with its stored clips and
// frames (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoSpriteCollectionData;

// One frame of a clip as stored: a sprite of a collection and an optional
// event with its payload.
struct vexoSpriteAnimationFrame : Trellis::ScriptObject
{
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteId = 0;
    bool triggerEvent = false;
    Trellis::ScriptString* eventInfo = nullptr;
    int32_t eventInt = 0;
    float eventFloat = 0.0f;

    vexoSpriteAnimationFrame();
    void Construct();
    void CopyFrom(vexoSpriteAnimationFrame* source);
    void CopyFrom(vexoSpriteAnimationFrame* source, bool full);
    void CopyTriggerFrom(vexoSpriteAnimationFrame* source);
    void ClearTrigger();
};

// A named list of frames with a rate and a wrap mode, as stored; the frame
// list stays absent until given.
struct vexoSpriteAnimationClip : Trellis::ScriptObject
{
    using WrapMode = VexoKit::vexoSpriteAnimationClip::WrapMode;

    Trellis::ScriptString* name = nullptr;
    Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* frames = nullptr;
    float fps = 30.0f;
    int32_t loopStart = 0;
    WrapMode wrapMode = WrapMode::Loop;

    vexoSpriteAnimationClip();
    void Construct();
    void Construct(vexoSpriteAnimationClip* source);
    void CopyFrom(vexoSpriteAnimationClip* source);
    void Clear();
    bool Empty();
    vexoSpriteAnimationFrame* GetFrame(int32_t frame);
};

// An animation library: its clips as stored, a clip id being an index into
// them. The animator plays the model made from them.
struct vexoSpriteAnimation : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>* clips = nullptr;

    // No clips, present: the lookups rely on the array.
    vexoSpriteAnimation();
    vexoSpriteAnimationClip* GetClipByName(Trellis::ScriptString* name);
    vexoSpriteAnimationClip* GetClipById(int32_t id);
    int32_t GetClipIdByName(Trellis::ScriptString* name);
    int32_t GetClipIdByName(vexoSpriteAnimationClip* clip);
    vexoSpriteAnimationClip* FirstValidClip();

    // The model, made from the clips on first use; null (reported once)
    // when they cannot be played.
    VexoKit::vexoSpriteAnimation* Data();
    // The component of the collection a frame shows, or null.
    vexoSpriteCollectionData* ComponentOf(const VexoKit::vexoSpriteCollectionData* model);
    // A model clip's record and a record's model clip: the entries at the
    // same index (null for a clip that is not the library's own).
    vexoSpriteAnimationClip* RecordOf(const VexoKit::vexoSpriteAnimationClip* clip);
    VexoKit::vexoSpriteAnimationClip* ModelOf(const vexoSpriteAnimationClip* clip);

    std::unique_ptr<VexoKit::vexoSpriteAnimation> m_Data;
    bool m_ReadFailed = false;
    // The collections the model's frames show, each once.
    Trellis::ScriptArrayOf<vexoSpriteCollectionData*>* m_FrameCollections = nullptr;
};
} // namespace VexoScripts
