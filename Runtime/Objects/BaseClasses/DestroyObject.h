#pragma once

#include <cstddef>
#include <cstdint>

class GameObject;
class Object;

// Immediate destruction with every refusal checked; each refusal is reported
// and changes nothing. `force` skips the removal check of components (a
// RectTransform is refused even then). Null does nothing. Main thread.
void DestroyObjectWithChecks(Object* object, bool force);

// Deactivates the game object's hierarchy, tells every object in it that it
// is going away, detaches it from its parent and hands it to the deleter
// thread in batches. Without the refusals of DestroyObjectWithChecks.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// The delayed-call function of a scheduled destruction.
void DestroyDelayedCallback(Object* object, void* userData);

// The mode of a scheduled destruction: fixed-step and after-update passes,
// and the manager's cleanup.
enum
{
    kDestroyDelayedCallMode = 67,
};
// Schedules DestroyDelayedCallback for the object `delay` seconds from now
// (by instance ID, 0 for null); nothing without a delayed-call manager.
void ScheduleDelayedDestroy(Object* object, float delay);

// Deletes the loaded objects among the IDs through delete batches, without
// telling them first and keeping the file identity of persistent ones. An ID
// that names no loaded object leaves a null entry.
void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count);

// At engine stop, while every module still runs: stops the deleter thread
// (destructors run here, before the modules clean up), destroys every game
// object as a scene change does (scripts hear OnDisable and OnDestroy),
// then deletes every other object as the unused-asset sweep does (what a scene
// change keeps after the rest), managers last, last slot first; answers how many.
size_t DestroyEveryObject();

// The deleter thread "BatchDeleteObjects". Without it, batches are deleted
// on the main thread when they are flushed; with it, too, when the process
// may use fewer than 8 processors or a batch holds fewer than 128 objects.
void StartBatchDelete();
void StopBatchDelete();
bool IsBatchDeleteRunning();

// The most entries of one delete batch.
enum
{
    kMaxDeleteBatchSize = 256,
};

// Called on the main thread for every batch as it is flushed: its entry
// count and how many entries hold an object. For statistics and tests.
typedef void DeleteBatchObserver(uint32_t entryCount, uint32_t objectCount);
void SetDeleteBatchObserver(DeleteBatchObserver* observer);
