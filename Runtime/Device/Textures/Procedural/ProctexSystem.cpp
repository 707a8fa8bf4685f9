/*
 * Runs texture generation on a worker thread and hands the results back to the main thread. A
 * material without linked data waits in the link queue until the worker packs the whole queue as
 * one batch. After that its work travels as a job: input values are staged, QueueProctex moves
 * them to the queue, the worker makes the job current and computes it, and Update uploads the
 * finished outputs. Each list has its own lock, and a job is handed on so that a search following
 * that order cannot miss it. The runtime's callbacks find their material through the current job.
 */
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexLinking.h"

namespace
{
ProctexSystem* s_ProctexSystem = nullptr;

// The caller must hold the lock that guards the list, and keep it for as long as it uses the job
// returned.
ProctexJob* FindJobOf(std::list<ProctexJob*>& jobs, const ProceduralMaterial* material)
{
    for (ProctexJob* job : jobs)
        if (job->material == material)
            return job;
    return nullptr;
}

// The pointer is nulled after the free, so freeing the same job's pixels twice does no harm.
void FreeJobPixels(ProctexJob* job)
{
    for (auto& [texture, record] : job->outputs)
        if (record.pixels != nullptr)
        {
            VELKO_FREE(kMemProctex, record.pixels);
            record.pixels = nullptr;
        }
}

template <class Matches> void DestroyJobsOf(std::list<ProctexJob*>& jobs, const Matches& matches)
{
    for (auto it = jobs.begin(); it != jobs.end();)
        if (matches((*it)->material))
        {
            FreeJobPixels(*it);
            delete *it;
            it = jobs.erase(it);
        }
        else
            ++it;
}
} // namespace

ProctexSystem* GetProctexSystem()
{
    return s_ProctexSystem;
}

void SetProctexSystem(ProctexSystem* system)
{
    s_ProctexSystem = system;
}

// Levels 0 to 2 give 64, 128 and 256 MiB. Level 3 gives 0, and any other level gives 1, which
// ApplyMemoryBudget replaces with 64 MiB when it works from the working level.
uint64_t CacheSizeToBytes(int level)
{
    switch (level)
    {
    case 0:
        return 67108864u;
    case 1:
        return 134217728u;
    case 2:
        return 268435456u;
    case 3:
        return 0;
    default:
        return 1;
    }
}

ProctexSystem::ProctexSystem()
{
    ProctexRuntime::InitContext(&m_Context, this, 0x10004, 0);
    // The casts drop the signatures, so the compiler cannot check that a handler matches what the
    // runtime will call it with. All callbacks are set before the thread starts, as its first job
    // may need them.
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackMalloc, reinterpret_cast<ProctexCallback>(&ProctexSystem::OnMalloc));
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackFree, reinterpret_cast<ProctexCallback>(&ProctexSystem::OnFree));
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackInputImage,
                                       reinterpret_cast<ProctexCallback>(&ProctexSystem::OnInputImage));
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackYield, reinterpret_cast<ProctexCallback>(&ProctexSystem::OnYield));
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackOutOfMemory,
                                       reinterpret_cast<ProctexCallback>(&ProctexSystem::OnOutOfMemory));
    ProctexRuntime::SetContextCallback(m_Context, kProctexCallbackOutput,
                                       reinterpret_cast<ProctexCallback>(&ProctexSystem::OnOutputCompleted));
    m_Thread.SetName("VelkoProctexThread");
    m_Thread.Run(&ProctexSystem::ThreadMain, this, 0, -1);
    // The constructor waits until the worker is really running before it goes on to set the
    // priority.
    m_StartedSemaphore.WaitForSignal();
    m_ProcessorUsage = 1;
    m_Thread.SetPriority(0);
}

ProctexSystem::~ProctexSystem()
{
    // Quit is signalled before the wake, so the worker sees it as soon as it leaves the wait.
    // After the join no other thread works on the lists, which is why they are freed without
    // locks; the current slot is empty by then, since ProcessNextJob clears it before returning.
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    m_Thread.WaitForExit(true);
    if (m_Context != nullptr)
        ProctexRuntime::ReleaseContext(m_Context);
    for (std::list<ProctexJob*>* jobs : {&m_StagedInputs, &m_Queue, &m_Finished})
        for (ProctexJob* job : *jobs)
        {
            FreeJobPixels(job);
            delete job;
        }
}

void* ProctexSystem::ThreadMain(void* self)
{
    ProctexSystem& system = *static_cast<ProctexSystem*>(self);
    system.m_StartedSemaphore.Signal();
    while (!system.m_Thread.IsQuitSignaled())
    {
        system.m_WakeSemaphore.WaitForSignal();
        if (system.m_Thread.IsQuitSignaled())
            break;
        // One wake handles up to 40 jobs. Whatever is left waits for the next Update, which
        // signals again while there is work.
        for (int i = 0; i < 40; ++i)
            system.ProcessNextJob();
        int32_t expected = system.m_WakeFlag.load();
        // Only a wake flag of 0 lets Update signal again, so it is cleared after the round. The
        // weak exchange may fail without cause and reloads expected each time, hence the loop.
        while (!system.m_WakeFlag.compare_exchange_weak(expected, 0))
        {
        }
    }
    return nullptr;
}

void ProctexSystem::DestroyJob(ProctexJob* job)
{
    FreeJobPixels(job);
    delete job;
}

// The lock covers only the reading of the slot; it does not keep the material alive after the
// return.
ProceduralMaterial* ProctexSystem::GetCurrentJobMaterial()
{
    MutexAutoLock lock(m_CurrentLock);
    return m_CurrentJob != nullptr ? m_CurrentJob->material : nullptr;
}

void ProctexSystem::ProcessNextJob()
{
    // Linking comes first, so materials linked in this call can already have their job taken
    // below.
    DispatchLinkQueue();
    ProctexJob* job = nullptr;
    {
        MutexAutoLock lock(m_QueueLock);
        if (m_Queue.empty())
            return;
        job = m_Queue.front();
        {
            // The job becomes current while the queue lock is still held and before it is popped.
            // A thread that looks in the queue and then at the current slot therefore finds it in
            // one of them.
            MutexAutoLock current(m_CurrentLock);
            m_CurrentJob = job;
        }
        m_Queue.pop_front();
    }
    ProceduralMaterial* material = job->material;
    for (const auto& [name, value] : job->inputs)
        material->SetInputValue(name, value);
    // OnOutputCompleted looks textures up in this map, so entries of the previous job must be gone
    // before generation starts.
    m_OutputMap.clear();
    const bool started = material->StartGeneration(job->outputs);
    // Once the flagged material of a batch has run, the shared handle goes back from the working
    // budget to the material's own cache size, and the input images pushed for it are released.
    if (material->HasFlag(kProctexFlagLastOfBatch))
    {
        ApplyMemoryBudget(material, false, false);
        ReleaseInputImages(material->GetProctexHandle());
        material->ClearFlag(kProctexFlagLastOfBatch);
    }
    {
        // The job leaves the current slot as it enters the finished list:
        // once there the main thread may destroy it, so nothing that reads
        // the slot under its lock may still find it.
        MutexAutoLock current(m_CurrentLock);
        if (started)
        {
            MutexAutoLock lock(m_FinishedLock);
            m_Finished.push_back(job);
        }
        m_CurrentJob = nullptr;
    }
    // A job that never started was not put in the finished list, so this thread still owns it. It
    // is destroyed only after the current slot was cleared, because other threads read the job
    // through that slot.
    if (!started)
        DestroyJob(job);
}

void ProctexSystem::DispatchLinkQueue()
{
    {
        // A quick look that spares the dispatch lock in the usual case of an empty queue.
        MutexAutoLock lock(m_LinkLock);
        if (m_LinkQueue.empty())
            return;
    }
    // Held until the batch is done. RemoveJobs takes the same lock, so a material cannot be
    // removed while it is being linked.
    MutexAutoLock dispatch(m_DispatchLock);
    std::vector<ProceduralMaterial*> copy;
    {
        MutexAutoLock lock(m_LinkLock);
        // Working on a copy leaves the link lock free during the slow link, so other threads can
        // go on queueing materials. The copy may be empty if a removal came in between.
        copy = m_LinkQueue;
    }
    if (copy.empty())
        return;
    {
        // Linking reads and writes the inputs' identifiers, which the main
        // thread may be setting values beside; it also keeps the one linking
        // material, which a relink on the main thread sets under this lock.
        MutexAutoLock inputs(GetProctexMutex());
        PackProctexes(copy);
    }
    for (ProceduralMaterial* material : copy)
    {
        if (!material->HasFlag(kProctexFlagBroken))
        {
            const int behavior = material->GetLoadingBehavior();
            // Outside play mode every linked material is generated. While playing, those with
            // behaviour None or CacheOnRequest are generated only if someone asked for them before
            // the link.
            if (material->HasFlag(kProctexFlagGenerateAfterLink) || !IsWorldPlaying() ||
                (behavior != LoadingBehavior_None && behavior != LoadingBehavior_CacheOnRequest))
                QueueProctex(material);
        }
        // The material leaves the link queue only after its job was queued. In the opposite order
        // IsLoadEpochDone could find it in neither and report the load as done too early.
        MutexAutoLock lock(m_LinkLock);
        auto it = std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material);
        if (it != m_LinkQueue.end())
            m_LinkQueue.erase(it);
    }
    copy.back()->SetFlag(kProctexFlagLastOfBatch);
}

// Asks for a material to be generated. One with linked data gets a job, and one without goes to
// the link queue first. A material has at most one queued job, so repeated requests before the
// worker gets to it cost one computation.
void ProctexSystem::QueueProctex(ProceduralMaterial* material)
{
    // A removed material (one whose texture went) is never queued again: its
    // next removal would find nothing to wait for.
    if (material == nullptr || material->HasFlag(kProctexFlagBroken) || material->HasFlag(kProctexFlagRemoved))
        return;
    if (material->GetProctexData() != nullptr)
    {
        // Both locks are held together, so a staged job is never seen outside both lists while it
        // moves. The staged lock is taken first, and other code that needs both must keep that
        // order.
        MutexAutoLock staged(m_StagedLock);
        MutexAutoLock queue(m_QueueLock);
        if (FindJobOf(m_Queue, material) != nullptr)
            return;
        for (auto it = m_StagedInputs.begin(); it != m_StagedInputs.end(); ++it)
            if ((*it)->material == material)
            {
                // The staged job moves over whole, taking the input values gathered so far with
                // it.
                m_Queue.push_back(*it);
                m_StagedInputs.erase(it);
                return;
            }
        ProctexJob* job = new ProctexJob();
        job->material = material;
        m_Queue.push_back(job);
        return;
    }
    const int behavior = material->GetLoadingBehavior();
    // These behaviours do not generate after a link by themselves, so the flag records that this
    // request asked for it.
    if (IsWorldPlaying() && (behavior == LoadingBehavior_None || behavior == LoadingBehavior_CacheOnRequest))
        material->SetFlag(kProctexFlagGenerateAfterLink);
    QueueForLinking(material);
}

void ProctexSystem::QueueForLinking(ProceduralMaterial* material)
{
    if (material == nullptr || material->HasFlag(kProctexFlagBroken) || material->HasFlag(kProctexFlagRemoved) ||
        material->GetProctexData() != nullptr)
        return;
    {
        MutexAutoLock staged(m_StagedLock);
        for (auto it = m_StagedInputs.begin(); it != m_StagedInputs.end(); ++it)
            if ((*it)->material == material)
            {
                // An unlinked material has no use for a staged job, so its values are written to
                // the material directly and the link starts from them.
                for (const auto& [name, value] : (*it)->inputs)
                    material->SetInputValue(name, value);
                delete *it;
                m_StagedInputs.erase(it);
                break;
            }
    }
    MutexAutoLock lock(m_LinkLock);
    if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
        m_LinkQueue.push_back(material);
}

// Sends an input value to wherever the material's next computation will read it: the material
// itself when unlinked or still in the link queue, else its queued job, else its staged job.
// Values for the same name overwrite each other, so of two changes made before the job runs only
// the later one is computed. A staged value takes effect only if QueueProctex follows before the
// next Update.
void ProctexSystem::QueueInput(ProceduralMaterial* material, const std::string& name, const ProctexValue& value)
{
    if (material == nullptr || material->HasFlag(kProctexFlagBroken))
        return;
    if (material->GetProctexData() == nullptr)
    {
        material->SetInputValue(name, value);
        return;
    }
    {
        MutexAutoLock queue(m_QueueLock);
        if (ProctexJob* job = FindJobOf(m_Queue, material))
        {
            job->inputs[name] = value;
            return;
        }
    }
    {
        MutexAutoLock staged(m_StagedLock);
        if (ProctexJob* job = FindJobOf(m_StagedInputs, material))
        {
            job->inputs[name] = value;
            return;
        }
    }
    // A linked material can still be in the link queue while DispatchLinkQueue finishes its batch.
    // Its job is made afterwards, so the value goes straight to the material.
    bool inLinkQueue = false;
    {
        MutexAutoLock link(m_LinkLock);
        inLinkQueue = std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end();
        if (inLinkQueue)
            material->SetInputValue(name, value);
    }
    if (!inLinkQueue)
    {
        ProctexJob* job = new ProctexJob();
        job->material = material;
        job->inputs[name] = value;
        MutexAutoLock staged(m_StagedLock);
        m_StagedInputs.push_back(job);
    }
}

void ProctexSystem::AddAnimatedMaterial(ProceduralMaterial* material)
{
    if (material == nullptr || !material->HasFlag(kProctexFlagAnimated))
        return;
    MutexAutoLock lock(m_AnimatedLock);
    if (std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

void ProctexSystem::SetCurrentJobOutputs(const ProctexOutputList& outputs)
{
    MutexAutoLock lock(m_CurrentLock);
    // The address test skips the copy when the caller passes the job's own list.
    if (m_CurrentJob != nullptr && &m_CurrentJob->outputs != &outputs)
        m_CurrentJob->outputs = outputs;
}

void ProctexSystem::ApplyBudgetForCurrentJob()
{
    ProceduralMaterial* current = GetCurrentJobMaterial();
    if (current == nullptr)
        return;
    MutexAutoLock lock(m_BudgetLock);
    // Only one handle at a time keeps the working budget: moving on to another handle first
    // returns the previous one to its own cache size. RemoveJobs clears this pointer under the
    // same lock, so it does not outlive its material.
    if (m_BudgetMaterial != nullptr && m_BudgetMaterial->GetProctexHandle() != current->GetProctexHandle())
        ApplyMemoryBudget(m_BudgetMaterial, false, false);
    m_BudgetMaterial = current;
    ApplyMemoryBudget(current, true, false);
}

// Sets the memory limit of the material's handle, taken either from the working level, which can
// rise while computing, or from its configured cache size. The handle is shared by a batch, so the
// new limit holds for every material in it.
void ProctexSystem::ApplyMemoryBudget(ProceduralMaterial* material, bool useWorkingLevel, bool escalate)
{
    ProctexHandle* handle = material != nullptr ? material->GetProctexHandle() : nullptr;
    if (handle == nullptr)
        return;
    HardwareResourcesRecord resources{};
    if (m_ProcessorUsage == 1)
    {
        resources.bytes[4] = 9;
        for (int core = 1; core < 32; ++core)
            resources.bytes[4 + core] = 1;
    }
    // Raises the working level by one before the budget is read, so level 0 goes from 64 to 128
    // MiB on the first shortage.
    if (escalate)
        material->SetWorkingCacheLevel(material->GetWorkingCacheLevel() + 1);
    uint64_t budget = 0;
    if (useWorkingLevel)
    {
        budget = CacheSizeToBytes(material->GetWorkingCacheLevel());
        if (budget == 1)
            budget = 67108864u;
    }
    else
        budget = CacheSizeToBytes(material->GetCacheSize());
    // The budget sits at byte 72 of the record as eight bytes; memcpy writes it without depending
    // on the alignment of the byte array.
    std::memcpy(resources.bytes + 72, &budget, 8);
    if (ProctexRuntime::SetHardwareResources(handle, 0, &resources, nullptr, 0) != 0)
        ErrorStringObject("Failed to set proctex memory budget", material->GetInstanceID());
    // An escalation comes from the runtime's own out-of-memory callback, so there only the limit
    // is changed and no computation is started.
    if (!escalate && ProctexRuntime::StartComputation(handle, 0) != 0)
        ErrorStringObject("Failed to update proctex memory budget", material->GetInstanceID());
}

void ProctexSystem::RegisterInputImageUser(ProctexHandle* handle, ProceduralMaterial* material)
{
    m_InputImageUsers[handle].insert(material);
}

void ProctexSystem::ReleaseInputImages(ProctexHandle* handle)
{
    auto it = m_InputImageUsers.find(handle);
    if (it == m_InputImageUsers.end())
        return;
    for (ProceduralMaterial* material : it->second)
    {
        // The material may have gone since its images were pushed.
        LockObjectCreation();
        const bool alive = Object::IDToPointerLocked(material->GetInstanceID(), 1) == material;
        UnlockObjectCreation();
        if (alive)
            material->ReleaseTextureInputImages();
    }
    // Forgetting the users means a second call for this handle releases nothing twice.
    it->second.clear();
}

// Each lock is taken and dropped on its own, so the answer is a snapshot. The finished list counts
// as work too.
bool ProctexSystem::HasWork()
{
    {
        MutexAutoLock lock(m_LinkLock);
        if (!m_LinkQueue.empty())
            return true;
    }
    {
        MutexAutoLock lock(m_StagedLock);
        if (!m_StagedInputs.empty())
            return true;
    }
    {
        MutexAutoLock lock(m_QueueLock);
        if (!m_Queue.empty())
            return true;
    }
    {
        MutexAutoLock lock(m_CurrentLock);
        if (m_CurrentJob != nullptr)
            return true;
    }
    MutexAutoLock lock(m_FinishedLock);
    return !m_Finished.empty();
}

// Main-thread step of the system: wakes the worker, drops unused staged inputs, advances animated
// materials and uploads finished textures. With dropQueued set, animation stands still and jobs
// not yet begun are thrown away, though the one being computed still runs to its end.
void ProctexSystem::Update(bool dropQueued)
{
    int32_t idle = 0;
    // The exchange succeeds only when the flag is 0, so the semaphore is signalled once per round
    // of the worker, however often Update is called meanwhile.
    if (HasWork() && m_WakeFlag.compare_exchange_strong(idle, 1))
        m_WakeSemaphore.Signal();
    {
        MutexAutoLock lock(m_StagedLock);
        // Jobs still staged here were never claimed by QueueProctex, so their input values are
        // discarded.
        for (ProctexJob* job : m_StagedInputs)
            DestroyJob(job);
        m_StagedInputs.clear();
    }
    if (!m_Waiting.load() && !dropQueued)
    {
        TimeManager* time = GetTimeManagerPtr();
        const float now = time != nullptr ? float(time->GetCurTime()) : 0.0f;
        MutexAutoLock lock(m_AnimatedLock);
        for (ProceduralMaterial* material : m_Animated)
            material->UpdateAnimation(now);
    }
    // At most 41 finished jobs are uploaded per call, which bounds the time one update can take;
    // the rest stay in the list for the next one.
    for (int integrated = 0; integrated < 41; ++integrated)
    {
        ProctexJob* job = nullptr;
        {
            // The lock covers only the removal from the list, so the worker can add finished jobs
            // while textures are uploaded.
            MutexAutoLock lock(m_FinishedLock);
            if (m_Finished.empty())
                break;
            job = m_Finished.front();
            m_Finished.pop_front();
        }
        for (auto& [texture, record] : job->outputs)
            if (texture != nullptr)
                texture->UploadProctexOutput(record);
        DestroyJob(job);
    }
    if (dropQueued)
    {
        MutexAutoLock lock(m_QueueLock);
        for (ProctexJob* job : m_Queue)
            DestroyJob(job);
        m_Queue.clear();
    }
}

bool ProctexSystem::IsLoadEpochDone()
{
    const int32_t epoch = GetLoadEpoch();
    auto ofEpoch = [epoch](const ProceduralMaterial* m) { return m != nullptr && m->GetLoadEpoch() == epoch; };
    {
        // The link queue is looked at first, since a material gets its job before it leaves that
        // queue.
        MutexAutoLock lock(m_LinkLock);
        for (ProceduralMaterial* m : m_LinkQueue)
            if (ofEpoch(m))
                return false;
    }
    // In the order a job moves (staged, queued, current, finished), so that
    // a job moving on between two looks is found in the later one.
    for (auto [list, mutex] : {std::pair{&m_StagedInputs, &m_StagedLock}, std::pair{&m_Queue, &m_QueueLock}})
    {
        MutexAutoLock lock(*mutex);
        for (ProctexJob* job : *list)
            if (ofEpoch(job->material))
                return false;
    }
    {
        MutexAutoLock lock(m_CurrentLock);
        if (m_CurrentJob != nullptr && ofEpoch(m_CurrentJob->material))
            return false;
    }
    MutexAutoLock lock(m_FinishedLock);
    for (ProctexJob* job : m_Finished)
        if (ofEpoch(job->material))
            return false;
    return true;
}

// Blocks until no material of the current load epoch is left in any stage. On the main thread it
// calls Update itself, because finished jobs leave their list only there; on another thread it
// relies on the main thread to do so. Animated materials are not advanced during the wait.
void ProctexSystem::WaitForLoadEpoch()
{
    m_Waiting.store(true);
    while (!IsLoadEpochDone())
    {
        if (CurrentThread::IsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
}

void ProctexSystem::RemoveJobs(ProceduralMaterial* material, ProctexArchive* archive)
{
    // With a material given the match is on that material; with null it is on every material of
    // the archive.
    auto matches = [&](const ProceduralMaterial* m) {
        return m != nullptr && (material != nullptr ? m == material : m->GetPackage() == archive);
    };
    {
        MutexAutoLock animated(m_AnimatedLock);
        m_Animated.erase(std::remove_if(m_Animated.begin(), m_Animated.end(), matches), m_Animated.end());
        // Waits for a running link to end. That link may just have queued jobs for these
        // materials, so the job lists are cleared only afterwards, in the order in which jobs move
        // on.
        MutexAutoLock dispatch(m_DispatchLock);
        MutexAutoLock link(m_LinkLock);
        m_LinkQueue.erase(std::remove_if(m_LinkQueue.begin(), m_LinkQueue.end(), matches), m_LinkQueue.end());
    }
    {
        // Staged values would otherwise outlive the material until the next
        // update, and the epoch test would read it.
        MutexAutoLock lock(m_StagedLock);
        DestroyJobsOf(m_StagedInputs, matches);
    }
    {
        MutexAutoLock lock(m_QueueLock);
        DestroyJobsOf(m_Queue, matches);
    }
    // The worker may be computing this batch: wait for it to finish.
    for (;;)
    {
        {
            MutexAutoLock lock(m_CurrentLock);
            ProceduralMaterial* current = m_CurrentJob != nullptr ? m_CurrentJob->material : nullptr;
            // Materials packed together share one ProctexData and so one handle. Removing one
            // therefore also waits for a job of any other in its batch, not only for its own.
            const bool sameBatch =
                current != nullptr && (material != nullptr ? (current == material || (material->GetProctexData() != nullptr &&
                                                                                        current->GetProctexData() == material->GetProctexData()))
                                                           : current->GetPackage() == archive);
            if (!sameBatch)
                break;
        }
        Thread::Sleep(0.001);
    }
    {
        // The job just waited for may have landed here, so this list has to come after the wait.
        MutexAutoLock lock(m_FinishedLock);
        DestroyJobsOf(m_Finished, matches);
    }
    MutexAutoLock lock(m_BudgetLock);
    if (matches(m_BudgetMaterial))
        m_BudgetMaterial = nullptr;
}

void ProctexSystem::RemoveMaterial(ProceduralMaterial* material)
{
    if (material == nullptr || material->HasFlag(kProctexFlagRemoved))
        return;
    RemoveJobs(material, nullptr);
    // The flag is set once the jobs are gone. It makes a second removal return at once and stops
    // QueueProctex from taking the material again.
    material->SetFlag(kProctexFlagRemoved);
}

void ProctexSystem::RemoveTextureMaterial(ProceduralTexture* texture)
{
    if (texture != nullptr && texture->GetMaterial() != nullptr)
        RemoveMaterial(texture->GetMaterial());
}

// Unlike RemoveMaterial this sets no flag, so materials of the package can be queued again
// afterwards.
void ProctexSystem::RemovePackage(ProctexArchive* archive)
{
    if (archive != nullptr)
        RemoveJobs(nullptr, archive);
}

void* ProctexSystem::OnMalloc(size_t size, size_t alignment)
{
    // Requests for less than 16 bytes of alignment are raised to 16. A failure is logged and
    // handed back to the runtime as null.
    void* p = AllocateWithLabel(size, std::max<size_t>(alignment, 16), kMemProctex, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    if (p == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (ProctexSystem)");
    return p;
}

void ProctexSystem::OnFree(void* pointer)
{
    if (pointer != nullptr)
        VELKO_FREE(kMemProctex, pointer);
}

void ProctexSystem::OnInputImage(ProctexContext*, ProctexHandle*, uint32_t inputIndex, void*, ProctexInputImageRecord* request)
{
    ProctexSystem* system = GetProctexSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentJobMaterial() : nullptr;
    if (material != nullptr && request != nullptr)
        ApplyTextureInput(*material, inputIndex, *request);
}

void* ProctexSystem::OnYield(void* argument)
{
    return argument;
}

void ProctexSystem::OnOutOfMemory(ProctexHandle*, uint32_t)
{
    ProctexSystem* system = GetProctexSystem();
    ProceduralMaterial* material = system != nullptr ? system->GetCurrentJobMaterial() : nullptr;
    // Level 3 is the last one, so a further shortage there changes nothing. From level 0, three
    // escalations reach it.
    if (material != nullptr && material->GetWorkingCacheLevel() != 3)
        system->ApplyMemoryBudget(material, true, true);
}

void ProctexSystem::OnOutputCompleted(ProctexHandle* handle, uint32_t outputIndex)
{
    ProctexSystem* system = GetProctexSystem();
    if (system == nullptr)
        return;
    ProctexOutputDesc desc{};
    if (ProctexRuntime::DescribeOutput(handle, outputIndex, &desc) != 0)
        return;
    auto it = system->m_OutputMap.find(desc.uid);
    if (it == system->m_OutputMap.end())
        return;
    ProceduralTexture* texture = it->second;
    // The map entry is checked against the UID the texture has now, so an output is not stored for
    // a texture that has since taken another one.
    if (uint32_t(texture->GetProctexTextureUID()) != desc.uid)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Received Proctex output %08x with no associated texture", desc.uid);
        WarningString(text);
        return;
    }
    ProctexJob* job = nullptr;
    {
        MutexAutoLock lock(system->m_CurrentLock);
        job = system->m_CurrentJob;
    }
    if (job == nullptr)
        return;
    // Indexing creates the record on a texture's first output, and a later output of the same
    // texture in this job writes to the same record. Update uploads it once the job is finished.
    OutputImageRecord& record = job->outputs[texture];
    if (ProctexRuntime::FetchOutput(job->material->GetProctexHandle(), 2, desc.uid, 1, &record) != 0)
        ErrorStringObject("Failed to retrieve proctex texture data", job->material->GetInstanceID());
}
