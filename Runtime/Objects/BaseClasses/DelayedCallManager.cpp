/*
 * Keeps scheduled calls in a set ordered by due time, and each Update walks it from the front
 * until it meets a record that is not yet due. A record leaves the set before its function runs,
 * so callbacks can schedule and cancel during the walk. The walk's position is held in a member
 * that Erase moves along when a cancel removes the record it points at. Cleanup functions run when
 * a record is dropped for good, not between repeats.
 */
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Objects/BaseClasses/TimeManager.h"

namespace
{
struct Clocks
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double currentTime = 0.0;
    int32_t frameCount = 0;
};

// Before the time manager exists every clock reads 0.
Clocks ReadClocks()
{
    Clocks clocks;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        clocks.fixedTime = time->GetCurFixedTime();
        clocks.frameTime = time->GetCurFrameTime();
        clocks.currentTime = time->GetCurTime();
        clocks.frameCount = time->GetFrameCount();
    }
    return clocks;
}

// Restores the walk state when a call function throws.
struct PassScope
{
    bool& inPass;
    explicit PassScope(bool& flag) : inPass(flag) { inPass = true; }
    ~PassScope() { inPass = false; }
};
} // namespace

DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallObjects.end())
{
}

DelayedCallManager::~DelayedCallManager() = default;

const DelayedCallManager::Callback* DelayedCallManager::CallDelayed(CallFunction* function, int32_t instanceID, void* userData,
                                                                    CleanupFunction* cleanup, int mode, float delay, float repeatRate)
{
    const Clocks clocks = ReadClocks();
    double base;
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) != 0)
    {
        // The maximum is a neutral start, so with only the dynamic bit the frame time wins. With
        // both bits the earlier clock is the base: fixed time 4.5, frame time 5.0 and delay 0.5
        // give a due time of 5.0.
        base = (mode & kRunFixedFrameRate) ? clocks.fixedTime : std::numeric_limits<double>::max();
        if (mode & kRunDynamicFrameRate)
            base = std::min(base, clocks.frameTime);
    }
    else
    {
        base = clocks.currentTime;
    }

    Callback callback;
    callback.time = double(delay) + base;
    // The wait is tested as frame > frameCount, so -1 never holds a record back, while one made in
    // frame 10 gets 11 and is skipped for the rest of frame 10.
    callback.frame = (mode & kWaitForNextFrame) ? clocks.frameCount + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.function = function;
    callback.cleanup = cleanup;
    callback.instanceID = instanceID;
    callback.mode = mode;
    // Update skips records stamped with its own pass number, so a call scheduled from inside a
    // pass waits for a later one even with a delay of 0. Between passes the stamp is the finished
    // pass, which the next increment leaves behind.
    callback.pass = m_PassCounter;
    callback.scheduledWhileClearing = m_ClearingAll;
    return &*m_CallObjects.insert(callback);
}

DelayedCallManager::Container::iterator DelayedCallManager::Erase(Container::iterator it)
{
    // Must come before the erase, which invalidates the iterator; otherwise a running pass would
    // continue from a dead record.
    if (it == m_NextIterator)
        m_NextIterator = std::next(it);
    return m_CallObjects.erase(it);
}

template <class Predicate> void DelayedCallManager::RemoveMatching(int32_t instanceID, Predicate predicate)
{
    // Cleanup functions run after the walk, so they may cancel and schedule
    // freely.
    std::vector<Callback> removed;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        if (it->instanceID == instanceID && predicate(*it))
        {
            removed.push_back(*it);
            it = Erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const Callback& callback : removed)
    {
        if (callback.cleanup != nullptr)
            callback.cleanup(callback.userData);
    }
}

// Without a match function, every record of this object and function is removed.
void DelayedCallManager::CancelCallDelayed(int32_t instanceID, CallFunction* function, MatchFunction* match, void* matchData)
{
    RemoveMatching(instanceID, [&](const Callback& callback)
                   { return callback.function == function && (match == nullptr || match(callback.userData, matchData)); });
}

void DelayedCallManager::CancelCallDelayed2(int32_t instanceID, CallFunction* a, CallFunction* b)
{
    RemoveMatching(instanceID, [&](const Callback& callback) { return callback.function == a || callback.function == b; });
}

bool DelayedCallManager::IsCallDelayed(int32_t instanceID, CallFunction* function) const
{
    return std::any_of(m_CallObjects.begin(), m_CallObjects.end(),
                       [&](const Callback& callback) { return callback.instanceID == instanceID && callback.function == function; });
}

void DelayedCallManager::Update(int passMode)
{
    // A function that calls Update from within a pass or the cleanup gets no nested walk, which
    // would overwrite the shared next position.
    if (m_InPass)
        return;
    const Clocks clocks = ReadClocks();
    const double now = clocks.currentTime;
    const int32_t frameCount = clocks.frameCount;
    ++m_PassCounter;

    PassScope scope(m_InPass);
    Container::iterator it = m_CallObjects.begin();
    // The set is sorted by time, so the first record that is not due ends the pass.
    while (it != m_CallObjects.end() && it->time <= now)
    {
        // Saved before any callback, because this record is erased below and callbacks may erase
        // the following one.
        m_NextIterator = std::next(it);
        const Callback& record = *it;
        if ((record.mode & passMode) == 0 || record.pass == m_PassCounter || record.frame > frameCount)
        {
            it = m_NextIterator;
            continue;
        }

        // A copy, since the record is erased before its function and user data are used.
        Callback callback = record;
        Object* object = Object::IDToPointer(callback.instanceID);
        if (object != nullptr && callback.repeat)
        {
            Callback next = callback;
            // Counts from the due time rather than from now, so late passes add no drift: due at
            // 2.0 with rate 0.5, run at 2.2, the next is due at 2.5.
            next.time += double(next.repeatRate);
            if (next.mode & kWaitForNextFrame)
                next.frame = frameCount + 1;
            // The next occurrence is in the set before the function runs, so a function that
            // cancels itself finds and removes it, and that cancel runs the cleanup. This is why
            // the repeat branch calls no cleanup itself.
            m_CallObjects.insert(next);
            m_CallObjects.erase(it);
            callback.function(object, callback.userData);
        }
        else
        {
            // Also reached by a repeating record whose object is gone: the function is skipped,
            // the repetition ends and the user data still gets its cleanup.
            m_CallObjects.erase(it);
            if (object != nullptr)
                callback.function(object, callback.userData);
            if (callback.cleanup != nullptr)
                callback.cleanup(callback.userData);
        }
        // Read again from the member, as the callbacks may have moved it.
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    PassScope scope(m_InPass);
    // CallDelayed copies this flag into new records, which is how the loop below recognises them.
    m_ClearingAll = true;
    // Each record leaves the set before its functions run, so they may
    // cancel and schedule freely; what they schedule is dropped with its
    // cleanup function only.
    while (!m_CallObjects.empty())
    {
        const Container::iterator first = m_CallObjects.begin();
        const Callback callback = *first;
        m_CallObjects.erase(first);
        // Without the second test, a function that reschedules itself with kRunOnClearAll would
        // keep the set from ever emptying.
        if ((callback.mode & kRunOnClearAll) != 0 && !callback.scheduledWhileClearing)
        {
            if (Object* object = Object::IDToPointer(callback.instanceID))
                callback.function(object, callback.userData);
        }
        if (callback.cleanup != nullptr)
            callback.cleanup(callback.userData);
    }
    m_NextIterator = m_CallObjects.end();
    m_ClearingAll = false;
    Super::CleanupBeforeDestroy();
}

VELKO_IMPLEMENT_CLASS(DelayedCallManager)

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
