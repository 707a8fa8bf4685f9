/*
 * Keeps sprite animations in two forms: VexoKit models that own their clips and frames, and
 * VexoScripts records made of script strings and arrays. Data() turns the records into a checked
 * model on first use and caches the model or the failure. RecordOf and ModelOf then translate
 * between the forms by index, so the two clip lists must stay in the same order, gaps included.
 * The registrations and method tables towards the end give scripts the records' fields and methods
 * by name.
 */
#include "kits/sprite/animation/vexoSpriteAnimation.h"

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
// The collection is shared by pointer, not copied. Without `full`, this frame keeps the trigger
// and event values it already had.
void vexoSpriteAnimationFrame::CopyFrom(const vexoSpriteAnimationFrame& source, bool full)
{
    spriteCollection = source.spriteCollection;
    spriteId = source.spriteId;
    if (full)
        CopyTriggerFrom(source);
}

void vexoSpriteAnimationFrame::CopyTriggerFrom(const vexoSpriteAnimationFrame& source)
{
    triggerEvent = source.triggerEvent;
    eventInfo = source.eventInfo;
    eventInt = source.eventInt;
    eventFloat = source.eventFloat;
}

void vexoSpriteAnimationFrame::ClearTrigger()
{
    triggerEvent = false;
    eventInfo.clear();
    eventInt = 0;
    eventFloat = 0.0f;
}

// Copies the frames deeply, so later edits to either clip leave the other alone. The new list is
// built apart and moved in when complete, which also lets a clip be copied onto itself.
void vexoSpriteAnimationClip::CopyFrom(const vexoSpriteAnimationClip& source)
{
    name = source.name;
    if (!source.frames)
        frames.reset();
    else
    {
        auto copy = std::make_unique<FrameList>();
        copy->reserve(source.frames->size());
        for (const auto& frame : *source.frames)
        {
            if (!frame)
            {
                // An empty slot is kept, because dropping it would shift the later frame numbers
                // and with them the meaning of loopStart.
                copy->push_back(nullptr);
                continue;
            }
            auto f = std::make_unique<vexoSpriteAnimationFrame>();
            f->CopyFrom(*frame, true);
            copy->push_back(std::move(f));
        }
        frames = std::move(copy);
    }
    fps = source.fps;
    loopStart = source.loopStart;
    wrapMode = source.wrapMode;
    // A Single clip shows one frame, so a source with five loses the last four in the copy and the
    // change is logged. The source itself is untouched, and a missing or empty list is left as it
    // is.
    if (wrapMode == WrapMode::Single && frames && frames->size() > 1)
    {
        frames->resize(1);
        VexoLogError("Clip: '" + name + "' Fixed up frames for WrapMode.Single");
    }
}

void vexoSpriteAnimationClip::Clear()
{
    name.clear();
    // An empty list rather than none, so a cleared clip still has a list to add to.
    frames = std::make_unique<FrameList>();
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

// The returned reference points at a frame on the heap, so it stays valid when later calls make
// the list grow. It ends when the frame is removed or the clip is copied over or cleared. The
// collection is only pointed to, not owned.
vexoSpriteAnimationFrame& vexoSpriteAnimationClip::AddFrame(vexoSpriteCollectionData* collection, int32_t spriteId)
{
    if (!frames)
        frames = std::make_unique<FrameList>();
    auto f = std::make_unique<vexoSpriteAnimationFrame>();
    f->spriteCollection = collection;
    f->spriteId = spriteId;
    frames->push_back(std::move(f));
    return *frames->back();
}

// With duplicate names the first clip wins. An empty clip can be found here, though GetClipById
// would refuse it.
vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipByName(const std::string& name) const
{
    for (const auto& clip : clips)
        if (clip && clip->name == name)
            return clip.get();
    return nullptr;
}

// Refuses an id outside the list, a missing slot and an empty clip alike, so callers need only
// test for null.
vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipById(int id) const
{
    if (id < 0 || id >= static_cast<int>(clips.size()) || !clips[id] || clips[id]->Empty())
        return nullptr;
    return clips[id].get();
}

int vexoSpriteAnimation::GetClipIdByName(const std::string& name) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i] && clips[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

// Compares addresses, not names: a copy of a clip is not found. A null argument matches the first
// missing slot, if there is one.
int vexoSpriteAnimation::GetClipIdByName(const vexoSpriteAnimationClip* clip) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].get() == clip)
            return static_cast<int>(i);
    return -1;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::FirstValidClip() const
{
    for (const auto& clip : clips)
    {
        if (!clip || clip->Empty())
            continue;
        // Only the first frame is examined. A clip whose first frame is missing, has no collection
        // or has sprite id -1 is passed over, even if later frames could be shown.
        const vexoSpriteAnimationFrame* first = clip->GetFrame(0);
        if (first && first->spriteCollection != nullptr && first->spriteId != -1)
            return clip.get();
    }
    return nullptr;
}

// Names are not checked for duplicates, so a second clip with a used name is reachable by index
// but not by name. The reference stays valid as more clips are added, since the list holds
// pointers.
vexoSpriteAnimationClip& vexoSpriteAnimation::AddClip(const std::string& name)
{
    clips.push_back(std::make_unique<vexoSpriteAnimationClip>());
    clips.back()->name = name;
    return *clips.back();
}
} // namespace VexoKit

namespace VexoScripts
{
using VexoKit::VexoLogError;

// ---- animation -----------------------------------------------------------------

namespace
{
// Script string equality: none equals only none.
bool SameText(const Trellis::ScriptString* a, const Trellis::ScriptString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t n = Trellis::GetStringLength(a);
    // The lengths are compared first, so that std::equal never reads past the end of the second
    // string. The match is exact, letter case included.
    return n == Trellis::GetStringLength(b) && std::equal(Trellis::GetStringChars(a), Trellis::GetStringChars(a) + n, Trellis::GetStringChars(b));
}

vexoSpriteAnimationFrame* NewFrameRecord()
{
    return Trellis::New<vexoSpriteAnimationFrame>();
}

Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* NewFrameRecords(size_t count)
{
    return static_cast<Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoSpriteAnimationFrame>(), intptr_t(count)));
}

// Turns a null argument into the script's null reference exception. The copy methods wrap only
// their first use of the source in it; the later reads rely on that check having passed.
template <class T> T* NotNull(T* source)
{
    if (source == nullptr)
        throw Trellis::NullReferenceException();
    return source;
}
} // namespace

vexoSpriteAnimationFrame::vexoSpriteAnimationFrame()
{
    eventInfo = Trellis::NewString("");
}

// Exposed to scripts as the constructor. It sets every field, while the C++ constructor above
// assigns only the event text.
void vexoSpriteAnimationFrame::Construct()
{
    spriteCollection = nullptr;
    spriteId = 0;
    ClearTrigger();
}

void vexoSpriteAnimationFrame::CopyFrom(vexoSpriteAnimationFrame* source)
{
    CopyFrom(source, true);
}

void vexoSpriteAnimationFrame::CopyFrom(vexoSpriteAnimationFrame* source, bool full)
{
    // The check throws before anything is assigned, so a null source leaves this frame as it was.
    spriteCollection = NotNull(source)->spriteCollection;
    spriteId = source->spriteId;
    if (full)
        CopyTriggerFrom(source);
}

void vexoSpriteAnimationFrame::CopyTriggerFrom(vexoSpriteAnimationFrame* source)
{
    triggerEvent = NotNull(source)->triggerEvent;
    eventInfo = source->eventInfo;
    eventInt = source->eventInt;
    eventFloat = source->eventFloat;
}

void vexoSpriteAnimationFrame::ClearTrigger()
{
    triggerEvent = false;
    // Cleared to an empty string, not to null, so that a script can read the text without a null
    // test.
    eventInfo = Trellis::NewString("");
    eventInt = 0;
    eventFloat = 0.0f;
}

vexoSpriteAnimationClip::vexoSpriteAnimationClip()
{
    name = Trellis::NewString("Default");
}

void vexoSpriteAnimationClip::Construct()
{
    name = Trellis::NewString("Default");
    frames = nullptr;
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

// The defaults are set first, so if a null source makes CopyFrom throw, the clip is still a valid
// one named Default with no frames.
void vexoSpriteAnimationClip::Construct(vexoSpriteAnimationClip* source)
{
    Construct();
    CopyFrom(source);
}

void vexoSpriteAnimationClip::CopyFrom(vexoSpriteAnimationClip* source)
{
    name = NotNull(source)->name;
    Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* copy = nullptr;
    if (source->frames != nullptr)
    {
        // New records, so that the copy never shares a frame with its source.
        copy = NewFrameRecords(source->frames->Length());
        // A null source frame is skipped but keeps its slot, so frame numbers stay the same in the
        // copy.
        for (size_t i = 0; i < copy->Length(); ++i)
            if (vexoSpriteAnimationFrame* frame = source->frames->At(i))
            {
                copy->At(i) = NewFrameRecord();
                copy->At(i)->CopyFrom(frame, true);
            }
    }
    frames = copy;
    fps = source->fps;
    loopStart = source->loopStart;
    wrapMode = source->wrapMode;
    if (wrapMode == WrapMode::Single && frames != nullptr && frames->Length() > 1)
    {
        // The list is cut by moving its first record to a new array of one. That record was made
        // by this copy already, so nothing is shared with the source.
        Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* first = NewFrameRecords(1);
        first->At(0) = frames->At(0);
        frames = first;
        VexoLogError("Clip: '" + Utf8(name) + "' Fixed up frames for WrapMode.Single");
    }
}

void vexoSpriteAnimationClip::Clear()
{
    name = Trellis::NewString("");
    // An array of length zero, where Construct leaves null. GetFrame therefore reports a bad index
    // on a cleared clip, but a null reference on a newly constructed one.
    frames = NewFrameRecords(0);
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

// A clip without a name counts as empty even when it has frames, which makes GetClipById and
// FirstValidClip pass it over.
bool vexoSpriteAnimationClip::Empty()
{
    return name == nullptr || Trellis::GetStringLength(name) == 0 || Trellis::ScriptArrayLength(frames) == 0;
}

// Reports errors by exception, not by a null result. With three frames, 0 to 2 are accepted, while
// -1 and 3 throw. A null result means that the slot itself holds no frame.
vexoSpriteAnimationFrame* vexoSpriteAnimationClip::GetFrame(int32_t frame)
{
    if (frames == nullptr)
        throw Trellis::NullReferenceException();
    if (frame < 0 || static_cast<size_t>(frame) >= frames->Length())
        throw Trellis::IndexOutOfRangeException();
    return frames->At(static_cast<size_t>(frame));
}

vexoSpriteAnimation::vexoSpriteAnimation()
{
    // Starts as an empty array, not null, so clips can be walked before any are stored.
    clips = static_cast<Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>*>(Trellis::NewArray(Trellis::ClassOf<vexoSpriteAnimationClip>(), 0));
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipByName(Trellis::ScriptString* name)
{
    const int32_t id = GetClipIdByName(name);
    // The lookup gives -1 for an unknown name, which must be caught before the cast to an unsigned
    // index.
    return id >= 0 ? clips->At(static_cast<size_t>(id)) : nullptr;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipById(int32_t id)
{
    if (id < 0 || static_cast<size_t>(id) >= Trellis::ScriptArrayLength(clips))
        return nullptr;
    vexoSpriteAnimationClip* clip = clips->At(static_cast<size_t>(id));
    // An empty clip gives null although its id is in range, so an id from GetClipIdByName may
    // still yield nothing here.
    return clip != nullptr && !clip->Empty() ? clip : nullptr;
}

int32_t vexoSpriteAnimation::GetClipIdByName(Trellis::ScriptString* name)
{
    // The first match wins. A null name finds only a clip whose own name is null, not one whose
    // name is an empty string.
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) != nullptr && SameText(clips->At(i)->name, name))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t vexoSpriteAnimation::GetClipIdByName(vexoSpriteAnimationClip* clip)
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) == clip)
            return static_cast<int32_t>(i);
    return -1;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::FirstValidClip()
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
    {
        vexoSpriteAnimationClip* clip = clips->At(i);
        if (clip == nullptr || clip->Empty())
            continue;
        // Reading slot 0 directly is allowed because Empty() has just ruled out a missing or
        // zero-length frame array.
        const vexoSpriteAnimationFrame* first = clip->frames->At(0);
        if (first != nullptr && first->spriteCollection != nullptr && first->spriteId != -1)
            return clip;
    }
    return nullptr;
}

namespace
{
// The clips' records as the model plays them: each frame naming its
// collection's model. Empty, with the reason, when a frame names a
// collection whose fields are refused.
std::string AnimationModelOf(Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>* clips, VexoKit::vexoSpriteAnimation& model,
                             std::vector<vexoSpriteCollectionData*>& collections)
{
    // An empty result means success. Any other text is the reason for stopping at the first
    // refused collection; the model is then only partly filled, and the caller must drop it.
    for (size_t c = 0; c < Trellis::ScriptArrayLength(clips); ++c)
    {
        const vexoSpriteAnimationClip* record = clips->At(c);
        if (record == nullptr)
        {
            // A missing entry keeps its place, so later clip ids still hold.
            model.clips.push_back(nullptr);
            continue;
        }
        // Each pass adds exactly one entry to the model, so clip 3 of the records is clip 3 of the
        // model.
        VexoKit::vexoSpriteAnimationClip& clip = model.AddClip(Utf8(record->name));
        clip.fps = record->fps;
        clip.loopStart = record->loopStart;
        clip.wrapMode = record->wrapMode;
        if (record->frames == nullptr)
            continue;
        clip.frames = std::make_unique<VexoKit::vexoSpriteAnimationClip::FrameList>();
        for (size_t i = 0; i < record->frames->Length(); ++i)
        {
            const vexoSpriteAnimationFrame* f = record->frames->At(i);
            if (f == nullptr)
            {
                // Holds the place of a missing frame, so loopStart and the frame numbers mean the
                // same in both forms.
                clip.frames->push_back(nullptr);
                continue;
            }
            // A frame without a collection is accepted and passes a null model on. Only a
            // collection that is set but yields no model stops the work.
            VexoKit::vexoSpriteCollectionData* shown = nullptr;
            if (vexoSpriteCollectionData* collection = f->spriteCollection)
            {
                shown = collection->Data();
                if (shown == nullptr)
                    return "frame " + std::to_string(i) + " of clip '" + clip.name + "' shows a sprite collection that cannot be used";
                // Lists each collection once, in order of first use: frames showing A, B, A give
                // A, B.
                if (std::find(collections.begin(), collections.end(), collection) == collections.end())
                    collections.push_back(collection);
            }
            VexoKit::vexoSpriteAnimationFrame& frame = clip.AddFrame(shown, f->spriteId);
            frame.triggerEvent = f->triggerEvent;
            frame.eventInfo = Utf8(f->eventInfo);
            frame.eventInt = f->eventInt;
            frame.eventFloat = f->eventFloat;
        }
    }
    return std::string();
}
} // namespace

VexoKit::vexoSpriteAnimation* vexoSpriteAnimation::Data()
{
    // The work is done once. After a success the same model is returned, and after a failure null,
    // without another attempt or another log line. Changes made to the records afterwards do not
    // reach a model cached here.
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoSpriteAnimation>();
    std::vector<vexoSpriteCollectionData*> shown;
    const std::string problem = AnimationModelOf(clips, *data, shown);
    // The name serves the error text only, and stays empty when there is no native object behind
    // this script.
    const ::Object* self = NativeOf<::Object>(this);
    const std::string name = self != nullptr ? self->GetName() : std::string();
    std::string error;
    if (!problem.empty())
        error = VexoKit::RefusedAnimation(name, problem);
    else if (VexoKit::CheckStoredAnimation(*data, name, error))
    {
        // Kept for ComponentOf, which searches this list to get from a collection's model back to
        // its script component.
        m_FrameCollections = StoredValues(shown);
        m_Data = std::move(data);
        return m_Data.get();
    }
    // Both kinds of failure end here: a refused collection and a model that did not pass the
    // check. The new model is discarded on return, so m_Data stays null.
    VexoLogError(error);
    m_ReadFailed = true;
    return nullptr;
}

// Does not build the model itself. Until Data() has succeeded there are no listed collections to
// search, and the result is null.
vexoSpriteCollectionData* vexoSpriteAnimation::ComponentOf(const VexoKit::vexoSpriteCollectionData* model)
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(m_FrameCollections); ++i)
        if (m_FrameCollections->At(i) != nullptr && m_FrameCollections->At(i)->m_Data.get() == model)
            return m_FrameCollections->At(i);
    return nullptr;
}

// May build the model through Data(), except for a null clip, which returns at once. The model
// clip's index picks the record at the same place.
vexoSpriteAnimationClip* vexoSpriteAnimation::RecordOf(const VexoKit::vexoSpriteAnimationClip* clip)
{
    VexoKit::vexoSpriteAnimation* data = clip != nullptr ? Data() : nullptr;
    if (data == nullptr)
        return nullptr;
    // Bounded by both lengths, because the script array can be replaced with a shorter one after
    // the model was built.
    for (size_t i = 0; i < data->clips.size() && i < Trellis::ScriptArrayLength(clips); ++i)
        if (data->clips[i].get() == clip)
            return clips->At(i);
    return nullptr;
}

// The reverse of RecordOf, matching by address: a copied record has no model here. If one record
// sits in two slots, the model of the first is returned.
VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimation::ModelOf(const vexoSpriteAnimationClip* clip)
{
    VexoKit::vexoSpriteAnimation* data = clip != nullptr ? Data() : nullptr;
    if (data == nullptr)
        return nullptr;
    for (size_t i = 0; i < data->clips.size() && i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) == clip)
            return data->clips[i].get();
    return nullptr;
}

namespace
{
// The strings are the names under which scripts and stored data know the fields. They are
// independent of the C++ names, so renaming a member must leave its string alone.
const Trellis::ClassRegistrationOf<vexoSpriteAnimationFrame>
    s_VexoAnimationFrameScript(kVexoAssemblyName, "", "vexoSpriteAnimationFrame",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.Field("spriteCollection", &vexoSpriteAnimationFrame::spriteCollection);
                                   c.Field("spriteId", &vexoSpriteAnimationFrame::spriteId);
                                   c.Field("triggerEvent", &vexoSpriteAnimationFrame::triggerEvent);
                                   c.Field("eventInfo", &vexoSpriteAnimationFrame::eventInfo);
                                   c.Field("eventInt", &vexoSpriteAnimationFrame::eventInt);
                                   c.Field("eventFloat", &vexoSpriteAnimationFrame::eventFloat);
                                   AddScriptApiMethods<vexoSpriteAnimationFrame>(c);
                               });
// The slash marks WrapMode as a type nested in the clip class. A mode added to the C++ enum needs
// a line here as well to be known by name.
const Trellis::ClassRegistrationOf<vexoSpriteAnimationClip::WrapMode>
    s_VexoWrapModeScript(kVexoAssemblyName, "", "vexoSpriteAnimationClip/WrapMode",
                         [](auto& c)
                         {
                             using WrapMode = vexoSpriteAnimationClip::WrapMode;
                             c.EnumValue("Loop", WrapMode::Loop);
                             c.EnumValue("LoopSection", WrapMode::LoopSection);
                             c.EnumValue("Once", WrapMode::Once);
                             c.EnumValue("PingPong", WrapMode::PingPong);
                             c.EnumValue("RandomFrame", WrapMode::RandomFrame);
                             c.EnumValue("RandomLoop", WrapMode::RandomLoop);
                             c.EnumValue("Single", WrapMode::Single);
                         });
const Trellis::ClassRegistrationOf<vexoSpriteAnimationClip> s_VexoAnimationClipScript(kVexoAssemblyName, "", "vexoSpriteAnimationClip",
                                                                                     [](auto& c)
                                                                                     {
                                                                                         c.Serializable();
                                                                                         c.Field("name", &vexoSpriteAnimationClip::name);
                                                                                         c.Field("frames", &vexoSpriteAnimationClip::frames);
                                                                                         c.Field("fps", &vexoSpriteAnimationClip::fps);
                                                                                         c.Field("loopStart", &vexoSpriteAnimationClip::loopStart);
                                                                                         c.Field("wrapMode", &vexoSpriteAnimationClip::wrapMode);
                                                                                         AddScriptApiMethods<vexoSpriteAnimationClip>(c);
                                                                                     });
const KitScript<vexoSpriteAnimation> s_VexoAnimationScript(kVexoAssemblyName, "", "vexoSpriteAnimation",
                                                           [](auto& c)
                                                           {
                                                               c.Field("clips", &vexoSpriteAnimation::clips);
                                                               AddScriptApiMethods<vexoSpriteAnimation>(c);
                                                           });
const VelkoEngine::ClassAttributes<vexoSpriteAnimation> s_VexoAnimationScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoSpriteAnimation")};
} // namespace

// Empty because the static objects above do the registering as they are constructed. A call to it
// makes a linker take this object file from a static library, and those objects with it.
void RegisterSpriteAnimationKitScript() {}

// The casts choose between the two CopyFrom overloads, since a bare member name would be
// ambiguous. Both go under one script name and differ in their parameters.
static const ScriptApiRows<vexoSpriteAnimationFrame> s_VexoSpriteAnimationFrameRows{
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::Construct>(".ctor"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationFrame::*)(vexoSpriteAnimationFrame*)>(&vexoSpriteAnimationFrame::CopyFrom)>(
        "CopyFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationFrame::*)(vexoSpriteAnimationFrame*, bool)>(
        &vexoSpriteAnimationFrame::CopyFrom)>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::CopyTriggerFrom>("CopyTriggerFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::ClearTrigger>("ClearTrigger"),
};

// Both Construct overloads are listed as constructors, one without arguments and one copying a
// clip. The get_ prefix is the .NET form of a property getter, so scripts read Empty as a
// property.
static const ScriptApiRows<vexoSpriteAnimationClip> s_VexoSpriteAnimationClipRows{
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationClip::*)()>(&vexoSpriteAnimationClip::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationClip::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimationClip::Construct)>(
        ".ctor"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::Clear>("Clear"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::Empty>("get_Empty"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::GetFrame>("GetFrame"),
};

// GetClipIdByName is listed twice, once for a string and once for a clip; the second searches by
// identity in spite of its name.
static const ScriptApiRows<vexoSpriteAnimation> s_VexoSpriteAnimationRows{
    ScriptApiRow::Method<&vexoSpriteAnimation::GetClipByName>("GetClipByName"),
    ScriptApiRow::Method<&vexoSpriteAnimation::GetClipById>("GetClipById"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteAnimation::*)(Trellis::ScriptString*)>(&vexoSpriteAnimation::GetClipIdByName)>(
        "GetClipIdByName"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteAnimation::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimation::GetClipIdByName)>(
        "GetClipIdByName"),
    ScriptApiRow::Method<&vexoSpriteAnimation::FirstValidClip>("get_FirstValidClip"),
};

} // namespace VexoScripts
