#include "sim/air_worker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "sim/air.h"

namespace {

void air_work(bool step) {
    air_damp_edges();
    air_clear_at_walls();
    if (step) air_step();
}

// The helper thread and its hand-over: `requested` counts the jobs given, `done` the
// jobs finished. Made once and never destroyed, so that the thread, which is never
// joined, outlives every static object it uses.
struct AirWorker {
    std::mutex lock;
    std::condition_variable changed;
    unsigned requested = 0;
    unsigned done = 0;
    bool step = false;
};

void run_worker(AirWorker* w) {
    std::unique_lock<std::mutex> hold(w->lock);
    for (;;) {
        w->changed.wait(hold, [w] { return w->requested != w->done; });
        const unsigned job = w->requested;
        const bool step = w->step;
        hold.unlock();
        air_work(step);
        hold.lock();
        w->done = job;
        w->changed.notify_all();
    }
}

// The worker, started at the first use; null on a machine with one processor.
AirWorker* worker() {
    static AirWorker* const w = []() -> AirWorker* {
        if (std::thread::hardware_concurrency() < 2) return nullptr;
        auto* made = new AirWorker;
        std::thread(run_worker, made).detach();
        return made;
    }();
    return w;
}

}  // namespace

void air_work_begin(bool step) {
    AirWorker* w = worker();
    if (!w) {
        air_work(step);
        return;
    }
    std::lock_guard<std::mutex> hold(w->lock);
    w->step = step;
    ++w->requested;
    w->changed.notify_all();
}

void air_work_end() {
    AirWorker* w = worker();
    if (!w) return;
    std::unique_lock<std::mutex> hold(w->lock);
    w->changed.wait(hold, [w] { return w->requested == w->done; });
}
