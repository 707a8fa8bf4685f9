// 200 synchronised views between a server and a client over loopback UDP,
// one state pass per iteration (the manager sends 15 a second): the bytes a
// pass puts on the wire (and so bytes a second at 15 passes) and the CPU time
// of the pass, with delta packing against the same state sent uncompressed.
//
// The state is a transform (position 3, rotation 4, scale 3 floats). Each
// pass a quarter of the views walk (their x and y change), one view in ten of
// those also turns, and the rest stand still, as the creatures of a meadow do.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Media/Network/NetworkBitstreamPacker.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
const int kViews = 200;
const double kSendsPerSecond = 15.0;

struct SyncedObject
{
    TestNetworkView view;
    float position[3] = {};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
};

struct SyncPeer
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    std::vector<std::unique_ptr<SyncedObject>> objects;
    int mode;

    explicit SyncPeer(int stateSynchronization) : mode(stateSynchronization)
    {
        NetworkInstantiateHooks hooks;
        hooks.instantiate = [this](const uint32_t (&)[4], uint8_t, const float (&)[3], const float (&)[4],
                                   std::vector<NetworkView*>& views) {
            objects.push_back(std::make_unique<SyncedObject>());
            SyncedObject& object = *objects.back();
            object.view = TestNetworkView(manager);
            object.view->SetStateSynchronization(mode);
            object.view->SetStateSerializer([&object](NetworkBitstreamPacker& packer, const NetworkMessageInfo&) {
                packer.SerializeVector3(object.position, 1e-5f);
                packer.SerializeQuaternion(object.rotation, 1e-4f);
                packer.SerializeVector3(object.scale, 1e-5f);
            });
            object.view->SetEnabled(true);
            views.push_back(object.view.get());
            return true;
        };
        manager.SetInstantiateHooks(hooks);
        manager.SetSendRate(1e6f);
    }
};

// CPU seconds of this thread, kernel time of the sends included.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Condition> bool Pump(SyncPeer& server, SyncPeer& client, Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        server.manager.NetworkUpdate();
        client.manager.NetworkUpdate();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void RunStateSync(benchmark::State& state, int mode)
{
    SyncPeer server(mode), client(mode);
    if (server.manager.InitializeServer(4, 0) != 0 ||
        client.manager.ClientConnect("127.0.0.1", server.manager.GetPort(), "") != 0 ||
        !Pump(server, client, [&] { return client.manager.IsClient(); }))
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    const uint32_t guid[4] = {1, 2, 3, 4};
    const float origin[3] = {}, identity[4] = {0, 0, 0, 1};
    for (int i = 0; i < kViews; ++i)
        server.manager.Instantiate(guid, 255, 1, origin, identity, 0);
    if (!Pump(server, client, [&] { return client.objects.size() == size_t(kViews); }))
    {
        state.SkipWithError("views did not arrive");
        return;
    }
    // Everyone has had the initial state before measuring.
    server.manager.NetworkUpdate();
    Pump(server, client, [&] { return client.objects.back()->view->InitialStateArrived(); });

    uint64_t pass = 0;
    uint64_t bytesBefore = server.manager.GetPeer().GetBytesSent();
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        ++pass;
        for (int i = 0; i < kViews; ++i)
        {
            SyncedObject& object = *server.objects[size_t(i)];
            if ((uint64_t(i) + pass) % 4 != 0)
                continue;
            object.position[0] += 0.05f;
            object.position[1] -= 0.02f;
            if (i % 10 == 0)
                object.rotation[2] = float((pass % 90)) * 0.01f;
        }
        double start = ThreadCpuSeconds();
        server.manager.NetworkUpdate();
        cpuSeconds += ThreadCpuSeconds() - start;
        state.PauseTiming();
        client.manager.NetworkUpdate();
        state.ResumeTiming();
    }
    double bytesPerPass = double(server.manager.GetPeer().GetBytesSent() - bytesBefore) / double(pass);
    state.counters["bytes_per_send"] = bytesPerPass;
    state.counters["bytes_per_second"] = bytesPerPass * kSendsPerSecond;
    state.counters["cpu_ms_per_send"] = cpuSeconds * 1000.0 / double(pass);
    client.manager.Disconnect(50, true);
    server.manager.Disconnect(50, true);
}

void BM_NetworkStateSyncDelta(benchmark::State& state)
{
    RunStateSync(state, NetworkView::kReliableDeltaCompressed);
}
BENCHMARK(BM_NetworkStateSyncDelta)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_NetworkStateSyncUncompressed(benchmark::State& state)
{
    RunStateSync(state, NetworkView::kUnreliable);
}
BENCHMARK(BM_NetworkStateSyncUncompressed)->Iterations(300)->Unit(benchmark::kMicrosecond);
} // namespace
