#include "Runtime/Device/CloudServices/CloudWebServices.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <set>
#include <thread>

#include "Platform/Shell/Reachability.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Files/FileOperations.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Hash/SpookyHash.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/GUID.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

Hook<void(uint32_t target, const std::string& method, const std::string& fileName, const std::string& secondText, bool result,
          int32_t status)>
    g_CloudDownloadScriptCall("CloudDownloadScriptCall");

namespace VelkoEngine::CloudWebService
{
namespace
{
// The process-wide counter of block numbers (it wraps).
std::atomic<uint16_t> s_CloudBlockCounter{0};
constexpr double kCloudWaitStep = 0.25;

// Replaces the file's content with the text; created when missing and kept
// out of backups.
bool WriteCloudFile(const std::string& path, const std::string& text)
{
    if (!WriteBytesToFile(text.data(), text.size(), path.c_str()))
        return false;
    SetFileFlags(path.c_str(), 10, 10);
    return true;
}

std::string FolderName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A header named as written, else in capitals.
const std::string* FindCloudHeader(const std::map<std::string, std::string>& headers, const std::string& name)
{
    auto found = headers.find(name);
    if (found == headers.end())
        found = headers.find(StringToUpperCopy(name));
    return found != headers.end() ? &found->second : nullptr;
}
} // namespace

std::string StringToUpperCopy(const std::string& text)
{
    std::string copy = text;
    for (char& c : copy)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return copy;
}

uint64_t AbsoluteTimeToNanoseconds(uint64_t value, uint32_t numerator, uint32_t denominator)
{
    if (denominator == 0)
        return 0;
    return value * numerator / denominator;
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    m_Queues[0] = new JobQueue(1, -1, "CloudJobScheduler::FileSystemJobQueue");
    m_Queues[1] = new JobQueue(1, -1, "CloudJobScheduler::WWWJobQueue");
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    for (JobQueue*& queue : m_Queues)
    {
        queue->Shutdown(kShutdownDrain);
        delete queue;
        queue = nullptr;
    }
    m_Started = false;
    return true;
}

void CloudJobScheduler::Schedule(int queue, JobFunction job, void* data)
{
    if (!m_Started || queue < 0 || queue > 1)
        return;
    JobFence fence;
    m_Queues[queue]->ScheduleJob(fence, job, data);
}

CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

void DataBlock::AddEvent(const std::string& text, uint32_t marker)
{
    auto event = std::make_shared<CloudEvent>();
    event->text = text;
    event->marker = marker;
    events.push_back(event);
    if ((marker & 1u) != 0)
        ++counted;
    dirty = true;
}

void DataBlock::Clear()
{
    id.clear();
    header.clear();
    events.clear();
    counted = 0;
    number = 0;
    dirty = keep = filled = ready = busy = false;
}

bool DataBlock::Persist()
{
    if (id.empty())
    {
        if (number == 0)
        {
            created = uint32_t(std::time(nullptr));
            counter = s_CloudBlockCounter.fetch_add(1);
            number = uint64_t(created) * 100000u + counter;
        }
        uint64_t hash1 = 0x12345678, hash2 = 0x12345678;
        ComputeHash128(header.data(), header.size(), &hash1, &hash2);
        char text[48];
        snprintf(text, sizeof text, "%llu.%08x", static_cast<unsigned long long>(number), unsigned(hash1 & 0xffffffffu));
        id = text;
    }
    const std::string blockFolder = AppendPathName(folder, id);
    if (!EnsureDirectory(blockFolder.c_str()))
        return false;
    if (events.empty())
        return false;
    std::string lines;
    for (const SharedCloudEvent& event : events)
    {
        if (event->marker != 0)
            lines += "(" + std::to_string(event->marker) + ")";
        lines += event->text + "\n";
    }
    if (!WriteCloudFile(AppendPathName(blockFolder, "e"), lines) || !WriteCloudFile(AppendPathName(blockFolder, "s"), header))
        return false;
    dirty = false;
    return true;
}

bool DataBlock::ReadBack(const std::string& blockId, std::vector<char>& readBuffer)
{
    Clear();
    if (readBuffer.empty())
        return false;
    const std::string blockFolder = AppendPathName(folder, blockId);
    const std::string eventsPath = AppendPathName(blockFolder, "e");
    const uint64_t length = GetFileLength(eventsPath.c_str());
    if (!IsFileCreated(eventsPath))
        return false;
    std::string line;
    for (uint64_t position = 0; position < length;)
    {
        const uint64_t piece = std::min<uint64_t>(readBuffer.size(), length - position);
        if (!ReadFromFile(eventsPath.c_str(), readBuffer.data(), position, piece))
            return false;
        position += piece;
        for (uint64_t i = 0; i < piece; ++i)
        {
            if (readBuffer[i] != '\n')
            {
                line.push_back(readBuffer[i]);
                continue;
            }
            unsigned marker = 0;
            const size_t close = line.find(')');
            int used = 0;
            if (!line.empty() && line[0] == '(' && close != std::string::npos && sscanf(line.c_str(), "(%u)%n", &marker, &used) == 1 &&
                size_t(used) == close + 1)
                AddEvent(line.substr(close + 1), marker);
            else
                AddEvent(line, 0);
            line.clear();
        }
    }
    // A last line without a line break is left out.
    if (!ReadStringFromFile(&header, AppendPathName(blockFolder, "s").c_str()))
        return false;
    id = blockId;
    dirty = false;
    return true;
}

bool WebRequestExecutor::Wait(double seconds)
{
    double waited = 0.0;
    while (waited <= seconds)
    {
        if (state.load() == 0)
            return false;
        if (sleep)
            sleep(kCloudWaitStep);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        waited += kCloudWaitStep;
    }
    return state.load() != 0;
}

void WebRequestExecutor::Execute(WebRequest& request)
{
    auto reachable = [this]() { return (reachability ? reachability() : GetInternetReachability()) != 0; };
    auto delayAt = [&request](size_t index) { return index < request.retryTable.size() ? double(request.retryTable[index]) : 0.0; };
    bool failed = false;
    // 1: reachability.
    if (!knownReachable)
    {
        while (!reachable() && !request.retryTable.empty())
        {
            request.retryIndex = std::min(request.retryIndex + 1, request.retryTable.size());
            if (!Wait(delayAt(request.retryIndex)))
            {
                failed = true;
                break;
            }
        }
    }
    if (!failed)
        request.retryIndex = 0;
    while (!failed)
    {
        // 2: send.
        if (backend == nullptr || !backend->Send(request.address, request.headers, request.body, request.length))
        {
            failed = true;
            break;
        }
        // 3: wait for completion.
        while (!backend->Poll())
        {
            if (!Wait(0.0))
            {
                failed = true;
                break;
            }
        }
        if (failed)
            break;
        // 4: the result.
        std::vector<char> data;
        if (backend->Response(request.status, request.responseHeaders, data) || request.status == 200)
        {
            request.retryIndex = 0;
            request.response = std::move(data);
            break;
        }
        if (request.retryTable.empty() || !Wait(delayAt(request.retryIndex)))
        {
            failed = true;
            break;
        }
        request.retryIndex = std::min(request.retryIndex + 1, request.retryTable.size());
        request.status = 0;
        request.responseHeaders.clear();
        backend->Reset();
    }
    // 5.
    if (backend != nullptr)
        backend->Reset();
    request.failed = failed;
    if (request.listener != nullptr)
        request.listener->RequestDone(request);
}

void DataProducer::FlushTick(double now)
{
    if (state.load() != 1 || !unsentData.load())
        return;
    const uint64_t change = changeWord.load();
    if (change != lastSeenChange)
    {
        lastSeenChange = change;
        lastChangeTime = now;
    }
    if (uint64_t(now - lastChangeTime) < flushInterval)
        return;
    bool expected = true;
    if (!unsentData.compare_exchange_strong(expected, false))
        return;
    const int slot = int(change & 0xffffu);
    if (slot < 0 || slot >= 4)
        return;
    slots[slot].ready = true;
    if (scheduler != nullptr)
        scheduler->Schedule(0, [](void* data) { static_cast<DataBlock*>(data)->producer->HandOver(*static_cast<DataBlock*>(data)); },
                            &slots[slot]);
}

void DataProducer::HandOver(DataBlock& block)
{
    if (!block.filled || !block.ready || state.load() == 0)
        return;
    int filling = block.slotIndex;
    slotIndex.compare_exchange_strong(filling, 4);
    block.filled = false;
    block.ready = false;
    if (block.dirty)
        block.Persist();
    if (listener != nullptr)
        listener->BlockReady(block);
    if (!block.keep)
        block.Clear();
}

std::string BuildUploadDocument(const UploadConfiguration& configuration, const std::string& header,
                                const std::vector<SharedCloudEvent>& events, size_t count)
{
    std::string document = "{";
    if (!header.empty())
        document += "\"" + configuration.headerName + "\":" + header;
    if (!header.empty())
        document += ",";
    document += "\"" + configuration.eventsName + "\":[";
    bool first = true;
    for (size_t i = 0; i < count && i < events.size(); ++i)
    {
        if (events[i]->text.empty())
            continue;
        if (!first)
            document += ",";
        document += events[i]->text;
        first = false;
    }
    return document + "]}";
}

void DataDispatcher::CurrentBlockIdChanged(const std::string& id)
{
    currentBlockId = id;
}

void DataDispatcher::BlockReady(DataBlock& ready)
{
    currentBlockId.clear();
    if (idle && state.load() != 0)
        SendBlock(ready);
}

void DataDispatcher::ChooseNextBlock()
{
    while (state.load() != 0 && idle && block == nullptr)
    {
        std::set<std::string> entries;
        GetFolderContents(folder.c_str(), entries);
        if (entries.empty())
        {
            idle = true;
            return;
        }
        const std::string first = *entries.begin();
        const std::string name = FolderName(first);
        if (name == currentBlockId)
            return;
        readBlock.folder = folder;
        if (readBlock.ReadBack(name, readBuffer))
            return SendBlock(readBlock);
        DeleteFileOrDirectory(first.c_str());
    }
}

void DataDispatcher::SendBlock(DataBlock& sending)
{
    if (state.load() == 0)
        return;
    idle = false;
    sending.busy = true;
    sending.keep = true;
    block = &sending;
    requestEvents = std::min<size_t>(configuration.eventsPerRequest, sending.events.size());
    if (requestEvents == 0)
        return EndBlock();
    BuildRequest();
}

void DataDispatcher::BuildRequest()
{
    requestCounted = 0;
    for (size_t i = 0; i < requestEvents; ++i)
        if ((block->events[i]->marker & 1u) != 0)
            ++requestCounted;
    requestBody = BuildUploadDocument(configuration, block->header, block->events, requestEvents);
    request.body = requestBody.data();
    request.length = requestBody.size();
    uint64_t hash1 = 0, hash2 = 0;
    ComputeHash128(requestBody.data(), requestBody.size(), &hash1, &hash2);
    uint8_t bytes[16];
    for (int i = 0; i < 8; ++i)
    {
        bytes[i] = uint8_t(hash1 >> (8 * i));
        bytes[8 + i] = uint8_t(hash2 >> (8 * i));
    }
    request.headers["data_block_id"] = BytesToHexString(bytes);
    request.status = 0;
    request.responseHeaders.clear();
    request.response.clear();
    request.listener = this;
    if (scheduler != nullptr)
        scheduler->Schedule(
            1,
            [](void* data)
            {
                WebRequest& sent = *static_cast<WebRequest*>(data);
                if (sent.executor != nullptr)
                    sent.executor->Execute(sent);
            },
            &request);
}

void DataDispatcher::EndBlock()
{
    if (block != nullptr)
    {
        if (!block->id.empty())
            DeleteFileOrDirectory(AppendPathName(folder, block->id).c_str());
        block->Clear();
    }
    block = nullptr;
    idle = true;
}

void DataDispatcher::RequestDone(WebRequest& done)
{
    // A failed request keeps the dispatcher busy with its block.
    if (done.failed || state.load() == 0)
        return;
    if (scheduler != nullptr)
        scheduler->Schedule(0, [](void* data) { static_cast<DataDispatcher*>(data)->AfterRequest(); }, this);
}

void DataDispatcher::AfterRequest()
{
    if (block == nullptr)
        return;
    const bool hadEvents = !block->events.empty();
    block->events.erase(block->events.begin(), block->events.begin() + std::ptrdiff_t(std::min(requestEvents, block->events.size())));
    block->counted -= std::min<uint32_t>(block->counted, uint32_t(requestCounted));
    if (hadEvents)
        block->dirty = true;
    if (state.load() == 0)
    {
        if (block->dirty)
        {
            if (block->events.empty())
                return EndBlock();
            block->Persist();
            block->Clear();
            block = nullptr;
            idle = true;
        }
        return;
    }
    if (!block->events.empty())
        return SendBlock(*block);
    EndBlock();
    ChooseNextBlock();
}
} // namespace VelkoEngine::CloudWebService

using namespace VelkoEngine::CloudWebService;

// ---- The handler ----------------------------------------------------------

CloudServiceHandlerBehaviour::CloudServiceHandlerBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_Dispatcher.producer = &m_Producer;
    m_Producer.listener = &m_Dispatcher;
    for (int i = 0; i < 4; ++i)
    {
        m_Producer.slots[i].producer = &m_Producer;
        m_Producer.slots[i].slotIndex = i;
    }
    m_Dispatcher.request.executor = &m_Executor;
}

CloudServiceHandlerBehaviour::~CloudServiceHandlerBehaviour()
{
    Stop();
}

void CloudServiceHandlerBehaviour::CleanupBeforeDestroy()
{
    Stop();
    if (auto* manager = static_cast<CloudWebServicesManager*>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager)))
        manager->RemoveKey(m_Key, *this);
    Behaviour::CleanupBeforeDestroy();
}

bool CloudServiceHandlerBehaviour::FrameUpdate()
{
    if (m_Initialised == 0)
        return false;
    for (auto it = m_Jobs.begin(); it != m_Jobs.end();)
    {
        DownloadJob& job = **it;
        int wasDone = 1;
        if (!job.done.compare_exchange_strong(wasDone, 0))
        {
            ++it;
            continue;
        }
        std::unique_ptr<DownloadJob> finished = std::move(*it);
        it = m_Jobs.erase(it);
        if (finished->scriptTarget != 0 && !finished->methodName.empty())
            g_CloudDownloadScriptCall.CallIfFilled(finished->scriptTarget, finished->methodName, finished->fileName, finished->secondText,
                                                   finished->result, finished->status);
    }
    m_Producer.FlushTick(GetMonotonicTimeSeconds());
    return true;
}

void CloudServiceHandlerBehaviour::Stop()
{
    if (m_Initialised == 0)
        return;
    m_Initialised = 0;
    if (auto* manager = static_cast<CloudWebServicesManager*>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager)))
        manager->RemoveFromList(*this);
    m_Started = false;
    m_Producer.state = 0;
    m_Dispatcher.state = 0;
    m_Executor.state = 0;
    if (m_Scheduler != nullptr)
        m_Scheduler->Stop();
    m_Backend.reset();
    m_Executor.backend = nullptr;
    m_Jobs.clear();
}

void CloudServiceHandlerBehaviour::RequestDone(WebRequest& request)
{
    auto& job = static_cast<DownloadJob&>(request);
    job.result = false;
    if (!request.failed)
    {
        const std::string* etag = FindCloudHeader(request.responseHeaders, "ETag");
        const std::string* noneMatch = FindCloudHeader(request.headers, "If-None-Match");
        if (etag == nullptr || noneMatch == nullptr || *etag != *noneMatch)
        {
            const std::string path = AppendPathName(m_Texts.DownloadFolder(), job.fileName);
            job.result = WriteBytesToFile(request.response.data(), request.response.size(), path.c_str());
            if (job.result)
                SetFileFlags(path.c_str(), 10, 10);
        }
    }
    int expected = job.done.load();
    while (!job.done.compare_exchange_weak(expected, 1))
    {
    }
}

template <class TransferFunction> void CloudServiceHandlerBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_CLASS(CloudServiceHandlerBehaviour)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CloudServiceHandlerBehaviour)

// ---- The manager ----------------------------------------------------------

void UpdateCloudWebServices()
{
    if (auto* manager = static_cast<CloudWebServicesManager*>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager)))
        manager->Update();
}

namespace
{
void StopCloudServiceHandlers()
{
    if (auto* manager = static_cast<CloudWebServicesManager*>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager)))
        manager->StopAll();
}
} // namespace

CloudWebServicesManager::CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    GetGlobalCallbackLists().neverRun1.Register(&StopCloudServiceHandlers);
    GetGlobalCallbackLists().exitPlayMode.Register(&StopCloudServiceHandlers);
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    GetGlobalCallbackLists().neverRun1.Unregister(&StopCloudServiceHandlers);
    GetGlobalCallbackLists().exitPlayMode.Unregister(&StopCloudServiceHandlers);
    m_HandlerList.clear();
    m_Handlers.clear();
}

void CloudWebServicesManager::Update()
{
    for (size_t i = 0; i < m_HandlerList.size();)
    {
        if (m_HandlerList[i]->FrameUpdate())
            ++i;
        else
            m_HandlerList.erase(m_HandlerList.begin() + std::ptrdiff_t(i));
    }
}

void CloudWebServicesManager::StopAll()
{
    // Stopping takes a handler out of the list; the map stays as it was.
    const std::map<uint32_t, CloudServiceHandlerBehaviour*> handlers = m_Handlers;
    for (const auto& entry : handlers)
        entry.second->Stop();
}

void CloudWebServicesManager::AddHandler(CloudServiceHandlerBehaviour& handler)
{
    m_Handlers[handler.m_Key] = &handler;
    if (std::find(m_HandlerList.begin(), m_HandlerList.end(), &handler) == m_HandlerList.end())
        m_HandlerList.push_back(&handler);
}

void CloudWebServicesManager::RemoveFromList(CloudServiceHandlerBehaviour& handler)
{
    m_HandlerList.erase(std::remove(m_HandlerList.begin(), m_HandlerList.end(), &handler), m_HandlerList.end());
}

void CloudWebServicesManager::RemoveKey(uint32_t key, CloudServiceHandlerBehaviour& handler)
{
    RemoveFromList(handler);
    auto found = m_Handlers.find(key);
    if (found != m_Handlers.end() && found->second == &handler)
        m_Handlers.erase(found);
}

template <class TransferFunction> void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_CLASS(CloudWebServicesManager)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)
