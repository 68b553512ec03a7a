/*
 * Runs coroutines on one shared runner, where each has a RoutineState that records what it is
 * waiting for. Starting one runs its body at once up to the first wait; the await functions store
 * that wait, and the frame and end-of-frame passes check it and call Resume when it is over. A
 * nested routine continues its waiter straight from Finish, while a routine waiting on a handle is
 * polled by the frame pass. Ended states stay listed, marked done, until Prune runs at the end of
 * a pass, which lets the passes walk by index while routines start and stop others. Delayed calls
 * run in the frame pass after the routines. Nothing is locked, so all of this belongs on one
 * thread.
 */
#include "platform/routines/Routine.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace Platform {

// None means that no wait is set, as while the body executes. Running means waiting for an
// independent routine given by its handle, not that this routine is executing.
enum class RoutineWait {
    None,
    Frame,
    Seconds,
    RealSeconds,
    Predicate,
    PredicateWhile,
    EndOfFrame,
    Operation,
    Child,
    Running
};

// Owns the coroutine frame and everything needed to decide when to continue it. The runner's list,
// a parent's child link and a waiter's awaited link share ownership; the links back up are weak,
// so parent and child form no cycle.
struct RoutineState {
    Routine::Handle handle = nullptr;
    Ref<Behaviour> owner;
    bool owned = false;
    RoutineWait wait = RoutineWait::None;
    // The earliest frame in which the wait may end, checked before the wait's own condition.
    uint64_t resumeFrame = 0;
    // A point in game time for Seconds and in real time for RealSeconds.
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
    std::shared_ptr<RoutineState> child;    // nested routine this one runs and waits for (stops with it)
    std::shared_ptr<RoutineState> awaited;  // independent routine this one waits for (left running)
    std::weak_ptr<RoutineState> parent;     // routine waiting for this one as its nested routine
    std::weak_ptr<RoutineState> self;
    bool running = false;
    // done is final: the routine will not be resumed again. stopped can come earlier, when a
    // routine is stopped from inside its own body and has still to reach a suspension point.
    bool done = false;
    bool stopped = false;
    std::exception_ptr error;

    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

namespace {

// Absorbs rounding in summed frame times: a wait until 1.0 counts as over at 0.99999995, instead
// of costing one more frame.
constexpr double TIME_EPSILON = 1e-7;

struct InvokeEntry {
    Ref<Behaviour> owner;
    // Compared by address alone, so cancelling needs no live owner.
    const Behaviour* ownerKey;
    std::shared_ptr<const std::function<void()>> fn;  // shared: a call holds it without copying the callable
    double due;
    float rate;
    bool repeating;
    // A call does not run in the frame that scheduled it, even with a delay of zero.
    uint64_t scheduledFrame;
    bool removed = false;
};

struct RunnerState {
    std::vector<std::shared_ptr<RoutineState>> active;
    // The owned routines of each host, in start order, so stopping a host's routines walks
    // only its own. Entries leave with the ended routines in Prune.
    std::unordered_map<const Behaviour*, std::vector<RoutineState*>> byOwner;
    std::vector<InvokeEntry> invokes;
    uint64_t endOfFrameDoneFrame = UINT64_MAX;  // the frame whose end-of-frame pass has run
    RoutineState* current = nullptr;            // the routine being resumed
    int running = 0;
};

RunnerState& R() {
    static RunnerState s;
    return s;
}

uint64_t NextFrameNumber() { return Time::FrameCount() + 1; }

void Finish(RoutineState* s);

// A coroutine may be destroyed only while suspended, so a running one is left for Resume to clean
// up. The handle is cleared first because destroying the frame runs the destructors of its locals,
// which may call back into the runner.
void DestroyFrame(RoutineState* s) {
    if (s->handle && !s->running) {
        Routine::Handle h = s->handle;
        s->handle = nullptr;
        h.destroy();
    }
}

void StopState(RoutineState* s) {
    if (s->done || s->stopped) return;
    // Set before the child is stopped, so that the child's own stop sees a stopped parent and does
    // not schedule it to go on.
    s->stopped = true;
    if (s->child) StopState(s->child.get());
    if (!s->running) {
        s->done = true;
        DestroyFrame(s);
        // A routine waiting for this one goes on, as after its end.
        if (auto p = s->parent.lock(); p && !p->done && !p->stopped && p->wait == RoutineWait::Child) {
            p->wait = RoutineWait::Frame;
            // Zero lifts the frame limit, so the next frame pass to reach the parent continues it,
            // even within the current frame.
            p->resumeFrame = 0;
        }
    }
}

// The shared pointer keeps the state alive through the call, whatever the body does to the list.
void Resume(const std::shared_ptr<RoutineState>& keep) {
    RoutineState* s = keep.get();
    if (s->done || s->stopped || !s->handle) return;
    s->wait = RoutineWait::None;
    s->running = true;
    // Resumes nest, as when a body starts another routine, so the previous current routine is put
    // back afterwards.
    RoutineState* outer = R().current;
    R().current = s;
    s->handle.resume();
    R().current = outer;
    s->running = false;
    // The body was stopped while it ran. It is suspended now, so the work that StopState had to
    // leave out is done here, including waking a parent.
    if (s->stopped) {
        s->done = true;
        DestroyFrame(s);
        s->awaited.reset();
        if (auto p = s->parent.lock(); p && !p->done && !p->stopped && p->wait == RoutineWait::Child) {
            p->wait = RoutineWait::Frame;
            p->resumeFrame = 0;
        }
        return;
    }
    // The awaited routine is let go once this one waits for something else or has ended.
    if (s->wait != RoutineWait::Running) s->awaited.reset();
    if (s->handle.done()) Finish(s);
}

// Records the result, frees the frame and continues a waiting parent in the same call, so a parent
// loses no frame when its nested routine ends. An error goes to the linked parent, where
// await_resume throws it again; without one it is logged here.
void Finish(RoutineState* s) {
    s->done = true;
    s->error = s->handle.promise().error;
    auto parent = s->parent.lock();
    bool parentLinked = parent && !parent->done && !parent->stopped && parent->child.get() == s;
    // A nested routine that ends during its first run (inside the awaiting routine) is picked up
    // by the awaiter itself; one that ends later resumes the routine waiting for it.
    bool parentWaits = parentLinked && parent->wait == RoutineWait::Child && !parent->running;
    if (s->error && !parentLinked) {
        std::string what = "routine failed";
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Behaviour* owner = s->owner.Get();
        Log::Exception(what, owner);
    }
    DestroyFrame(s);
    if (parentWaits) Resume(parent);
}

// The frame check comes first, so even a condition that already holds waits for its frame, and a
// routine that has just run is not picked up again in the same pass. An empty WaitUntil predicate
// never gets ready, while an empty WaitWhile predicate is ready at once. None, EndOfFrame and
// Child fall to the default because other code ends them.
bool Ready(const RoutineState& s, uint64_t frame) {
    if (frame < s.resumeFrame) return false;
    switch (s.wait) {
        case RoutineWait::Frame:
            return true;
        case RoutineWait::Seconds:
            return Time::GameTime() + TIME_EPSILON >= s.until;
        case RoutineWait::RealSeconds:
            return Time::RealtimeSinceStartup() + TIME_EPSILON >= s.until;
        case RoutineWait::Predicate:
            return s.predicate && s.predicate();
        case RoutineWait::PredicateWhile:
            return !s.predicate || !s.predicate();
        case RoutineWait::Operation:
            return !s.op || s.op->IsDone();
        case RoutineWait::Running:
            return !s.awaited || s.awaited->done;
        default:
            return false;
    }
}

// Lists a routine before its first run, so a parent stands ahead of its nested routines and
// StopAll can already find a routine that is still in its first run.
void Track(const std::shared_ptr<RoutineState>& s) {
    auto& r = R();
    r.active.push_back(s);
    if (s->owned) r.byOwner[s->owner.Raw()].push_back(s.get());
}

// byOwner holds raw pointers, so they are removed while active still keeps the states alive; the
// other order would test freed memory.
void Prune() {
    auto& r = R();
    auto& a = r.active;
    const Behaviour* lastOwner = nullptr;
    bool any = false;
    for (const auto& s : a) {
        if (!s->done) continue;
        any = true;
        const Behaviour* owner = s->owner.Raw();
        // One sweep clears all ended routines of an owner, so a run of entries with the same owner
        // needs only the first.
        if (!s->owned || owner == lastOwner) continue;
        lastOwner = owner;
        auto it = r.byOwner.find(owner);
        if (it == r.byOwner.end()) continue;
        std::erase_if(it->second, [](const RoutineState* x) { return x->done; });
        if (it->second.empty()) r.byOwner.erase(it);
    }
    if (any) a.erase(std::remove_if(a.begin(), a.end(), [](const auto& s) { return s->done; }), a.end());
}

}  // namespace

// ---- Routine ----

Routine::Routine(Handle h) : m_handle(h) {
    // Atomic, so ids stay unique even when routines are created on several threads; the first one
    // is 1.
    static std::atomic<uint64_t> next{0};
    m_id = ++next;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        m_id = o.m_id;
        o.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

// Sets the next frame as the earliest resume. Callers that need another frame overwrite
// resumeFrame after this call, not before.
static Routine::WaitAwaiter SetWait(RoutineState* s, RoutineWait w) {
    s->wait = w;
    s->resumeFrame = NextFrameNumber();
    return {s};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) { return SetWait(state, RoutineWait::Frame); }
// A NaN or infinite end time would never be reached and the routine would hang. Zero lets it
// continue in the next frame.
static float FiniteWait(float seconds) {
    if (std::isfinite(seconds)) return seconds;
    Log::Warning("Routine: a wait that is not a finite number of seconds ends at once");
    return 0;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    state->until = Time::GameTime() + FiniteWait(w.seconds);
    return SetWait(state, RoutineWait::Seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    state->until = Time::RealtimeSinceStartup() + FiniteWait(w.seconds);
    return SetWait(state, RoutineWait::RealSeconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitFrames w) {
    auto a = SetWait(state, RoutineWait::Frame);
    // WaitFrames of 3 awaited in frame 10 resumes in frame 13; zero and negative counts act as 1.
    state->resumeFrame = Time::FrameCount() + static_cast<uint64_t>(std::max(1, w.frames));
    return a;
}
Routine::WaitAwaiter Routine::promise_type::await_transform(const WaitUntil& w) {
    state->predicate = w.predicate;
    return SetWait(state, RoutineWait::Predicate);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(const WaitWhile& w) {
    state->predicate = w.predicate;
    return SetWait(state, RoutineWait::PredicateWhile);
}
Routine::WaitAwaiter Routine::promise_type::AwaitCondition(std::function<bool()> predicate) {
    state->predicate = std::move(predicate);
    return SetWait(state, RoutineWait::Predicate);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    auto a = SetWait(state, RoutineWait::EndOfFrame);
    // Awaited in input, Start, Update or a late hook: the end of this same frame.
    bool thisFrame = Engine::InFrame() && R().endOfFrameDoneFrame != Time::FrameCount();
    // Awaited in frame 7 before its end-of-frame pass has finished, this aims at frame 7; awaited
    // after it, at frame 8.
    state->resumeFrame = thisFrame ? Time::FrameCount() : NextFrameNumber();
    return a;
}
// A null operation counts as finished, so the routine goes on in the next frame.
Routine::WaitAwaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    state->op = std::move(op);
    return SetWait(state, RoutineWait::Operation);
}
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    return {state, child.Release(), nullptr};
}
Routine::HandleAwaiter Routine::promise_type::await_transform(const RoutineHandle& running) {
    return {state, running.State()};
}

// Starts the nested routine inside the parent's own co_await. Returning false continues the parent
// without suspending, which happens for an empty routine or one that ends in its first run; true
// leaves it suspended until Finish or a stop wakes it.
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    if (!child) return false;
    auto cs = std::make_shared<RoutineState>();
    cs->self = cs;
    cs->handle = child;
    child.promise().state = cs.get();
    // The nested routine takes over the owner, so it ends with the same host and is found by
    // StopAll.
    cs->owner = state->owner;
    cs->owned = state->owned;
    childState = cs;
    // Link both ways first: the awaiting routine waits until the nested one ends, and a
    // failure during the nested routine's first run belongs to the awaiting one.
    cs->parent = state->self;
    state->child = cs;
    state->wait = RoutineWait::Child;
    Track(cs);
    Resume(cs);
    if (cs->done || state->stopped) {
        // Ran to its end (or was stopped) without waiting: go on at once.
        if (state->stopped) return true;  // the runner ends the awaiting routine when it suspends
        state->wait = RoutineWait::None;
        return false;
    }
    return true;
}

// Throws the nested routine's error at the co_await, where the waiting body can catch it.
void Routine::ChildAwaiter::await_resume() {
    state->child.reset();
    if (childState && childState->error) std::rethrow_exception(childState->error);
}

bool Routine::HandleAwaiter::await_ready() noexcept { return !target || target->done; }
// The target knows nothing of its waiters. The shared pointer kept here lets the frame pass still
// see the done flag after Prune has dropped the target.
void Routine::HandleAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    state->awaited = target;
    state->wait = RoutineWait::Running;
    state->resumeFrame = NextFrameNumber();
}

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const {
    auto s = m_state.lock();
    return s && !s->done;
}

// The handle holds the state weakly, so the error can be read only while something else still
// keeps the ended routine; after that this gives null.
std::exception_ptr RoutineHandle::Error() const {
    auto s = m_state.lock();
    return s ? s->error : nullptr;
}

// ---- runner ----

RoutineHandle Routines::Start(Behaviour* owner, Routine routine) {
    // Release takes the coroutine out of the Routine, so that from here on the state alone
    // destroys it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->self = s;
    s->handle = h;
    h.promise().state = s.get();
    if (owner) {
        s->owner = owner;
        s->owned = true;
    }
    Track(s);
    Resume(s);
    return RoutineHandle(s);
}

void Routines::Stop(const RoutineHandle& handle) {
    if (auto s = handle.State()) StopState(s.get());
}

RoutineHandle Routines::Current() {
    RoutineState* s = R().current;
    return s ? RoutineHandle(s->self) : RoutineHandle();
}

void Routines::StopAll(const Behaviour* owner) {
    if (!owner) return;
    // Index walk: stopping never removes entries, and one started meanwhile is appended. The
    // host's list stays where it is while others are added (map nodes do not move).
    auto& byOwner = R().byOwner;
    auto it = byOwner.find(owner);
    if (it == byOwner.end()) return;
    std::vector<RoutineState*>& mine = it->second;
    // A parent comes before its nested routines and stops them with it, so they are skipped as
    // done when their turn comes. The routine that is making this call is only flagged and ends at
    // its next suspension.
    for (size_t i = 0; i < mine.size(); ++i) {
        RoutineState* s = mine[i];
        if (s->owned && !s->done && s->owner.Raw() == owner) StopState(s);
    }
}

int Routines::RunningCount() {
    int n = 0;
    // Ended routines can still be listed until the next Prune. A nested routine counts separately
    // from its parent.
    for (auto& s : R().active)
        if (!s->done) ++n;
    return n;
}

// Calls without an owner are accepted but dropped by the frame pass unrun, since it requires a
// live one.
void Routines::Invoke(Behaviour* owner, std::function<void()> fn, float delay, float repeatRate, bool repeating) {
    if (!fn) return;
    R().invokes.push_back(InvokeEntry{Ref<Behaviour>(owner), owner,
                                      std::make_shared<const std::function<void()>>(std::move(fn)),
                                      Time::GameTime() + delay, repeatRate, repeating, Time::FrameCount()});
}

void Routines::CancelInvokes(const Behaviour* owner) {
    // Only flags the entries, because this may be called from a delayed call while the pass is
    // walking the list.
    for (auto& e : R().invokes)
        if (e.ownerKey == owner) e.removed = true;
}

bool Routines::IsInvoking(const Behaviour* owner) {
    for (auto& e : R().invokes)
        if (e.ownerKey == owner && !e.removed && e.owner) return true;
    return false;
}

void Routines::RunFramePass() {
    auto& r = R();
    uint64_t frame = Time::FrameCount();
    // Index walk over the routines that stood when the pass began (no copy of the list: the
    // pass must stay cheap for many waiting routines). Entries are only removed by Prune.
    size_t count = r.active.size();
    for (size_t i = 0; i < count && i < r.active.size(); ++i) {
        RoutineState* s = r.active[i].get();
        if (s->done || s->stopped) continue;
        if (s->owned && !s->owner) {
            StopState(s);
            continue;
        }
        if (s->wait == RoutineWait::EndOfFrame || s->wait == RoutineWait::Child || s->wait == RoutineWait::None)
            continue;
        if (Ready(*s, frame)) {
            // Resuming may start routines and so reallocate the list, which is why the pointer is
            // copied out first.
            std::shared_ptr<RoutineState> keep = r.active[i];
            Resume(keep);
        }
    }
    Prune();

    // Delayed calls: due ones run in scheduling order; calls scheduled during this pass wait.
    size_t n = r.invokes.size();
    double now = Time::GameTime();
    for (size_t i = 0; i < n && i < r.invokes.size(); ++i) {
        InvokeEntry& e = r.invokes[i];
        if (e.removed) continue;
        if (!e.owner) {
            e.removed = true;
            continue;
        }
        if (frame <= e.scheduledFrame || now + TIME_EPSILON < e.due) continue;
        std::shared_ptr<const std::function<void()>> fn = e.fn;
        Behaviour* owner = e.owner.Get();
        if (e.repeating) {
            // The next time counts from the due time, not from now, so the rhythm does not drift:
            // rate 0.5, due 1.0, run at 1.2 gives 1.5. A rate of zero or less runs once in each
            // pass.
            e.due = e.rate > 0 ? e.due + e.rate : now;
            // After a long frame the missed calls are dropped instead of being made up in a burst:
            // with due 1.0, rate 0.5 and now 2.0, the 1.5 has passed already and the next call is
            // at 2.5.
            if (e.due + TIME_EPSILON <= now) e.due = now + std::max(0.0f, e.rate);
        } else {
            e.removed = true;
        }
        // The entry is fully updated before the call and must not be used after it, as the
        // callable may schedule more calls and move the vector. It also means that a cancel made
        // inside the call holds.
        Engine::Guard(owner, "Invoke", *fn);
    }
    r.invokes.erase(std::remove_if(r.invokes.begin(), r.invokes.end(), [](const InvokeEntry& e) { return e.removed; }),
                    r.invokes.end());
}

void Routines::RunEndOfFramePass() {
    auto& r = R();
    uint64_t frame = Time::FrameCount();
    size_t count = r.active.size();
    for (size_t i = 0; i < count && i < r.active.size(); ++i) {
        RoutineState* s = r.active[i].get();
        if (s->done || s->stopped || s->wait != RoutineWait::EndOfFrame) continue;
        if (s->owned && !s->owner) {
            StopState(s);
            continue;
        }
        if (frame >= s->resumeFrame) {
            std::shared_ptr<RoutineState> keep = r.active[i];
            Resume(keep);
        }
    }
    // Set after the walk: from here on, a wait for the end of the frame made in this same frame
    // aims at the next one.
    r.endOfFrameDoneFrame = frame;
    Prune();
}

// The list is moved out first, so destructors that run as frames are destroyed find an empty
// runner. Marking the states done turns later stops into no-ops, and dropping awaited frees
// routines that wait for each other and would otherwise keep themselves alive.
void Routines::ResetAll() {
    auto& r = R();
    auto old = std::move(r.active);
    r.active.clear();
    r.byOwner.clear();
    for (auto& s : old) {
        s->done = true;
        s->parent.reset();
        s->child.reset();
        s->awaited.reset();
    }
    old.clear();
    r.invokes.clear();
    r.endOfFrameDoneFrame = UINT64_MAX;
    r.current = nullptr;
}

}  // namespace Platform
