#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Allocator/STLAllocator.h"

// Runs a function for an engine object later: once or repeatedly, in the
// passes of the frame whose mode it accepts, optionally not before the next
// frame. A global manager in slot 8. Main thread only.
class DelayedCallManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)

    // The work, called with the object and the user data.
    typedef void CallFunction(Object* object, void* userData);
    // Releases the user data when its record is dropped.
    typedef void CleanupFunction(void* userData);
    // Cancelling: true for the records to remove (record's user data, match data).
    typedef bool MatchFunction(void* callUserData, void* matchData);

    // Mode bits of a call and of a pass.
    enum
    {
        // Fixed-step passes; the time base includes the fixed time.
        kRunFixedFrameRate = 1,
        // After-update passes (after script Update and LateUpdate); the time
        // base includes the frame time.
        kRunDynamicFrameRate = 2,
        // The start-of-frame pass.
        kRunStartupFrame = 4,
        // Not before the next frame.
        kWaitForNextFrame = 8,
        // The level-loaded pass.
        kAfterLoadingCompleted = 16,
        // The end-of-frame pass.
        kEndOfFrame = 32,
        // Also runs when the manager is cleaned up.
        kRunOnClearAll = 64,
    };

    // One scheduled call.
    struct Callback
    {
        double time;
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        CallFunction* function;
        CleanupFunction* cleanup;
        int32_t instanceID;
        int mode;
        uint32_t pass;
        // Scheduled while the manager was being cleaned up: dropped with
        // its cleanup function only.
        bool scheduledWhileClearing;
    };

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);
    // Frees every record without calling anything.
    ~DelayedCallManager() override;

    // Runs the calls with kRunOnClearAll whose object is loaded and every
    // cleanup function, then drops all records.
    void CleanupBeforeDestroy() override;

    // Schedules `function` for the object `delay` seconds from the mode's
    // time base; a repeat rate other than 0 makes it repeat at that rate.
    // Returns the record, valid until it runs without repeat, is cancelled
    // or the manager is cleaned up.
    const Callback* CallDelayed(CallFunction* function, int32_t instanceID, void* userData, CleanupFunction* cleanup, int mode, float delay,
                                float repeatRate);
    // Removes every record of the object and function that the match
    // function (when given) accepts, running each cleanup function.
    void CancelCallDelayed(int32_t instanceID, CallFunction* function, MatchFunction* match, void* matchData);
    // Removes every record of the object whose function is `a` or `b`,
    // running each cleanup function.
    void CancelCallDelayed2(int32_t instanceID, CallFunction* a, CallFunction* b);
    // Whether a record of the object and function is waiting.
    bool IsCallDelayed(int32_t instanceID, CallFunction* function) const;
    // One pass: runs the due records that accept the pass mode.
    virtual void Update(int passMode);

    size_t GetPendingCallCount() const { return m_CallObjects.size(); }

private:
    // A time that is not a number sorts after every other and is never due,
    // so the order stays strict whatever a caller passes.
    struct CallbackTimeLess
    {
        bool operator()(const Callback& a, const Callback& b) const { return a.time < b.time || (b.time != b.time && a.time == a.time); }
    };
    // Equal times keep their insertion order: an insert goes after its equals.
    typedef std::multiset<Callback, CallbackTimeLess, stl_allocator<Callback, kMemBaseObject>> Container;

    template <class Predicate> void RemoveMatching(int32_t instanceID, Predicate predicate);
    // Erases a record; the walk of a running pass moves on past it.
    Container::iterator Erase(Container::iterator it);

    Container m_CallObjects;
    // The record the running pass looks at next; end() between passes.
    Container::iterator m_NextIterator;
    uint32_t m_PassCounter = 0;
    // A pass or the cleanup is walking the records; a nested pass returns.
    bool m_InPass = false;
    bool m_ClearingAll = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(DelayedCallManager)

// The delayed-call manager of manager slot 8; GetDelayedCallManager expects
// it to exist, GetDelayedCallManagerPtr answers null before the global
// managers are loaded.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();
