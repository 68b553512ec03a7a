/*
 * Runs authored state machines layer by layer. Build turns a controller into per-layer run state
 * and a parameter table; each StepTime then moves state times on, fires the events passed,
 * completes fades, updates state behaviours and finally tests transitions, which change state
 * through CrossFade just as Play does. States are handled as indices into the controller's lists,
 * so m_layers has to match the controller it was built from. Callbacks may replace the controller
 * or destroy the animator, so stepping holds a Ref to itself and fetches layer references again
 * after calling out.
 */
#include "platform/animation/Animator.h"

#include <cmath>
#include <set>

#include "platform/core/BoundOperation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(Animator)
PLATFORM_REGISTER_ASSET(AnimatorController)

namespace {

constexpr const char* kAnyState = "Any";

}  // namespace

// Only logs; the controller stays as authored. Running copes with what is reported here: Build
// falls back to the first state, CheckTransitions skips an unknown target, and Holds is false for
// an unknown parameter.
void AnimatorController::OnLoaded() {
    std::set<std::string> params;
    for (const auto& p : parameters) params.insert(p.name);
    for (const auto& layer : layers) {
        std::set<std::string> states;
        for (const auto& s : layer.states) states.insert(s.name);
        auto where = "[Animator] controller '" + Name() + "', layer '" + layer.name + "': ";
        if (!layer.defaultState.empty() && !states.count(layer.defaultState))
            Log::Warning(where + "default state '" + layer.defaultState + "' is not a state");
        for (const auto& t : layer.transitions) {
            // "Any" is accepted as a source only; a target must be a real state of this layer.
            if (t.from != kAnyState && !states.count(t.from))
                Log::Warning(where + "transition from unknown state '" + t.from + "'");
            if (!states.count(t.to)) Log::Warning(where + "transition to unknown state '" + t.to + "'");
            for (const auto& c : t.conditions)
                if (!params.count(c.parameter))
                    Log::Warning(where + "condition on unknown parameter '" + c.parameter + "'");
        }
    }
}

// Answers null, after logging, when no file is found or its text is not a JSON object.
std::shared_ptr<AnimatorController> ResourceLoader<AnimatorController>::Load(const std::string& path) {
    std::string file = Resources::FindFile(path, {".controller.json"});
    if (file.empty()) {
        Log::Warning("[Animator] no controller '" + path + "'");
        return nullptr;
    }
    auto text = Resources::ReadText(file);
    Json j;
    if (!text || !JsonUtility::Parse(*text, j, file) || !j.is_object()) {
        Log::Error("[Animator] cannot read controller '" + path + "' (" + file + ")");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    JsonReadContext ctx;
    ctx.where = path;
    json_detail::ReportUnknownFields(j, *c, &ctx);
    json_detail::ReadVisitor v{j, &ctx};
    c->Reflect(v);
    // The asset is named after the last path part: "props/doors/Main" becomes "Main". The name is
    // set before OnLoaded because its warnings quote it.
    auto slash = path.find_last_of('/');
    c->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    c->OnLoaded();
    return c;
}

// Accepts both the short name ("Idle") and the layer-qualified one ("Base.Idle").
bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

int Animator::StringToHash(const std::string& name) {
    // 32-bit FNV-1a.
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned: a sign-extended byte above 127 would alter the upper bits of
    // the hash.
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    // The result may be negative, so a hash cannot be tested for validity by its sign.
    return static_cast<int>(h);
}

// Skips the build when SetController has already done it, so parameters set and behaviours
// attached before waking survive.
void Animator::Awake() {
    Behaviour::Awake();
    if (m_built != controller) Build();
}

// Rebuilds even for the same controller, which resets parameters to their defaults and raises no
// exit callbacks for the states dropped.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    Build();
}

void Animator::Build() {
    m_built = controller;
    // Clearing the layers also drops behaviours attached with AddStateBehaviour; they must be
    // attached again after a rebuild.
    m_layers.clear();
    m_params.clear();
    if (!controller) return;
    for (const auto& p : controller->parameters) {
        Param q{p.type};
        q.f = p.defaultFloat;
        q.i = p.defaultInt;
        q.b = p.defaultBool;
        m_params[p.name] = q;
    }
    m_layers.resize(controller->layers.size());
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const auto& authored = controller->layers[l];
        m_layers[l].behaviours.resize(authored.states.size());
        // -1 marks a layer without states, which stepping skips. Otherwise the first state stands
        // unless defaultState names another.
        int start = authored.states.empty() ? -1 : 0;
        for (size_t s = 0; s < authored.states.size(); ++s)
            if (authored.states[s].name == authored.defaultState) start = static_cast<int>(s);
        m_layers[l].current = start;
    }
    m_entered = false;  // the default states are entered in the first step, callbacks added by then
}

// Answers the index of the first state in authored order whose short or "Layer.State" name has
// this hash, or -1 for a bad layer or no match.
int Animator::FindState(int layer, int hash) const {
    if (!controller || layer < 0 || layer >= LayerCount()) return -1;
    const auto& l = controller->layers[layer];
    for (size_t s = 0; s < l.states.size(); ++s)
        if (StringToHash(l.states[s].name) == hash || StringToHash(l.name + "." + l.states[s].name) == hash)
            return static_cast<int>(s);
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const { return FindState(layer, stateHash) >= 0; }

// Seconds of one pass: length 2 at state speed 2 and animator speed 0.5 has rate 1 and lasts 2
// seconds. The sign of the speed is dropped, and a rate of 0 gives infinity, which Advance treats
// as standing still. Both indices must be valid.
float Animator::Length(int layer, int state) const {
    const AnimatorState& s = controller->layers[layer].states[state];
    float rate = std::fabs(s.speed * speed);
    return rate > 0 ? s.length / rate : INFINITY;
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // A layer with no current state reports the default info, with zero hashes.
    if (state < 0) return info;
    const auto& l = controller->layers[layer];
    const AnimatorState& s = l.states[state];
    info.fullPathHash = StringToHash(l.name + "." + s.name);
    info.shortNameHash = StringToHash(s.name);
    info.length = Length(layer, state);
    info.normalizedTime = time;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return InfoOf(layer, m_layers[layer].current, m_layers[layer].time);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && m_layers[layer].next >= 0;
}

void Animator::Enter(int layer, int state, float time) {
    AnimatorStateInfo info = InfoOf(layer, state, time);
    // Iterates a copy, since a behaviour may attach others or cause a rebuild; the copied pointers
    // also keep each behaviour alive during its call.
    auto list = m_layers[layer].behaviours[state];
    for (auto& b : list) b->OnStateEnter(*this, info, layer);
    OnStateEntered.Invoke(info, layer);
}

// Callers update the layer before calling this, so a callback that asks for the current state sees
// the new one, while the info passed describes the state left.
void Animator::Exit(int layer, int state, float time) {
    AnimatorStateInfo info = InfoOf(layer, state, time);
    auto list = m_layers[layer].behaviours[state];
    for (auto& b : list) b->OnStateExit(*this, info, layer);
    OnStateExited.Invoke(info, layer);
}

// The default states are entered once, in the first step or at the first play, whichever comes
// first, so callbacks added after creation hear of them. False when a callback destroyed this.
bool Animator::EnterDefaults() {
    if (m_entered) return true;
    // Set before the callbacks run, so a Play made from one of them does not enter the defaults a
    // second time.
    m_entered = true;
    Ref<Animator> self(this);
    for (int layer = 0; layer < LayerCount() && self.Get(); ++layer)
        if (m_layers[layer].current >= 0) Enter(layer, m_layers[layer].current, m_layers[layer].time);
    return self.Get() != nullptr;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

// Playing is a cross-fade of zero duration, which takes the immediate path below.
void Animator::Play(int stateHash, int layer, float normalizedTime) { CrossFade(stateHash, 0, layer, normalizedTime); }

// With a positive duration and a current state, the target runs beside the current state until
// StepTime completes the fade. Otherwise the switch happens at once.
void Animator::CrossFade(int stateHash, float duration, int layer, float normalizedTimeOffset) {
    int state = FindState(layer, stateHash);
    if (state < 0) {
        Log::Warning("[Animator] " + ObjectName() + ": layer " + std::to_string(layer) + " has no state of hash " +
                         std::to_string(stateHash),
                     this);
        return;
    }
    // A NaN or infinite start would persist, because Advance only adds to the time.
    if (!std::isfinite(normalizedTimeOffset)) normalizedTimeOffset = 0;
    // Defaults are entered first so that a default state left here has had its enter callback. The
    // layer reference is taken afterwards because those callbacks may rebuild m_layers.
    if (!EnterDefaults()) return;
    Layer& l = m_layers[layer];
    if (duration > 0 && l.current >= 0) {
        // If A is fading to B and C is requested, A is exited, B becomes current and C becomes the
        // new target.
        if (l.next >= 0) {  // a running transition is cut short
            int from = l.current;
            l.current = l.next;
            l.time = l.nextTime;
            Exit(layer, from, l.time);
        }
        l.next = state;
        l.nextTime = normalizedTimeOffset;
        // Makes the first Advance include events lying exactly at the starting offset.
        l.nextFresh = true;
        l.fadeElapsed = 0;
        l.fadeDuration = duration;
        Enter(layer, state, normalizedTimeOffset);
        return;
    }
    int old = l.current;
    float oldTime = l.time;
    // A fade target was already entered when its fade began, so it needs an exit of its own. The
    // order is pending target, old state, then the enter; restarting the current state therefore
    // gives an exit followed by an enter.
    int pending = l.next;
    l.next = -1;
    l.current = state;
    l.time = normalizedTimeOffset;
    l.fresh = true;
    if (pending >= 0) Exit(layer, pending, l.nextTime);
    if (old >= 0) Exit(layer, old, oldTime);
    Enter(layer, state, normalizedTimeOffset);
}

// Lookup for the setters: a parameter of another type is refused and logged like a missing one, so
// each setter can write only the field that belongs to the type.
Animator::Param* Animator::FindParam(const std::string& name, AnimatorControllerParameterType type, const char* op) {
    auto it = m_params.find(name);
    if (it == m_params.end() || it->second.type != type) {
        Log::Warning("[Animator] " + ObjectName() + ": " + op + ": no parameter '" + name + "' of that kind", this);
        return nullptr;
    }
    return &it->second;
}

// Silent lookup without a type check, used by the getters and by Holds; the getters turn a missing
// parameter into 0 or false.
const Animator::Param* Animator::FindParam(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = FindParam(name, AnimatorControllerParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = FindParam(name, AnimatorControllerParameterType::Int, "SetInteger")) p->i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = FindParam(name, AnimatorControllerParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetTrigger(const std::string& name) {
    // Triggers share the bool field, so GetBool also reads whether a trigger is set.
    if (auto* p = FindParam(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = FindParam(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}
float Animator::GetFloat(const std::string& name) const {
    const Param* p = FindParam(name);
    return p ? p->f : 0;
}
int Animator::GetInteger(const std::string& name) const {
    const Param* p = FindParam(name);
    return p ? p->i : 0;
}
bool Animator::GetBool(const std::string& name) const {
    const Param* p = FindParam(name);
    return p && p->b;
}

void Animator::AddStateBehaviour(int layer, const std::string& stateName, std::shared_ptr<StateMachineBehaviour> b) {
    int state = FindState(layer, StringToHash(stateName));
    // Refusing null here lets the callback loops call every entry without testing it.
    if (state < 0 || !b) {
        Log::Warning("[Animator] " + ObjectName() + ": no state '" + stateName + "' for a state behaviour", this);
        return;
    }
    // Stored by state index in the run state. A state that has already been entered sends the new
    // behaviour no late OnStateEnter.
    m_layers[layer].behaviours[state].push_back(std::move(b));
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = FindParam(c.parameter);
    // An unknown parameter fails every mode, IfNot included.
    if (!p) return false;
    // Bools and triggers compare as 1 or 0, so a set trigger satisfies Greater with threshold 0.5.
    // Equals and NotEqual compare exactly, without a tolerance.
    float value = p->type == AnimatorControllerParameterType::Float ? p->f
                  : p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i)
                                                                    : (p->b ? 1.0f : 0.0f);
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return p->b;
        case AnimatorConditionMode::IfNot:
            return !p->b;
        case AnimatorConditionMode::Greater:
            return value > c.threshold;
        case AnimatorConditionMode::Less:
            return value < c.threshold;
        case AnimatorConditionMode::Equals:
            return value == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return value != c.threshold;
    }
    return false;
}

// Starts at most one transition per call, and none while a fade is running.
bool Animator::CheckTransitions(int layer) {
    Layer& l = m_layers[layer];
    if (l.current < 0 || l.next >= 0) return false;
    const auto& authored = controller->layers[layer];
    const std::string& currentName = authored.states[l.current].name;
    // Transitions from any state are tried first, then the current state's, in authored order.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& t : authored.transitions) {
            bool fromAny = t.from == kAnyState;
            if (fromAny != (pass == 0) || (!fromAny && t.from != currentName)) continue;
            // The time is not wrapped at 1 for loops: an exit time of 2 waits for two full passes,
            // and one of 0.75 stays satisfied after the first three quarters.
            if (t.hasExitTime && l.time < t.exitTime) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
            bool all = true;
            for (const auto& c : t.conditions) all = all && Holds(c);
            if (!all) continue;
            int target = FindState(layer, StringToHash(t.to));
            if (target < 0) continue;
            // Without this, an "Any" transition whose conditions stay true would restart its own
            // target on every step.
            if (fromAny && target == l.current) continue;
            // Triggers are used up only once the transition is certain to be taken, and before
            // CrossFade, so a trigger set again by an enter or exit callback is kept.
            for (const auto& c : t.conditions) {
                auto it = m_params.find(c.parameter);
                if (it != m_params.end() && it->second.type == AnimatorControllerParameterType::Trigger)
                    it->second.b = false;
            }
            CrossFade(StringToHash(authored.name + "." + t.to), t.duration, layer, 0);
            return true;
        }
    return false;
}

// The operation is looked up by name each time the event fires; the lookup also hands back the
// object to call it on.
void Animator::FireEvent(const AnimationEvent& e) {
    Object* owner = nullptr;
    auto op = FindBoundOperation(Owner(), e.functionName, &owner);
    if (!op || !owner) {
        Log::Warning("[Animator] " + ObjectName() + ": animation event '" + e.functionName + "' has no receiver", this);
        return;
    }
    AuthoredArgument arg;
    // The operation's declared argument kind goes along with all the event's values; a bool is
    // derived from the int parameter, nonzero meaning true.
    arg.kind = op->argument;
    arg.stringValue = e.stringParameter;
    arg.floatValue = e.floatParameter;
    arg.intValue = e.intParameter;
    arg.boolValue = e.intParameter != 0;
    op->call(*owner, arg);
}

// Moves a state's normalised time on and fires the events passed on the way: each pass of a
// looping state, the first pass only of one that does not loop. A state just entered also
// fires the events at its starting point.
void Animator::Advance(int layer, int state, float& time, bool& fresh, float dt) {
    const AnimatorState& s = controller->layers[layer].states[state];
    float len = Length(layer, state);
    float from = time;
    // A step of 0.5 s in a 2 s state adds 0.25. A zero length adds a whole pass per step, and an
    // infinite one adds nothing.
    float to = std::isfinite(len) ? (len > 0 ? time + dt / len : time + 1) : time;
    bool includeStart = fresh;
    // The time and flag are written before any event fires, because a receiver may rebuild the
    // layers these references point into.
    fresh = false;
    time = to;
    if (s.events.empty() || !(to > from || includeStart)) return;
    std::vector<AnimationEvent> events = s.events;  // a receiver may change the controller
    Ref<Animator> self(this);
    for (const auto& e : events) {
        if (!self.Get()) return;
        if (!s.loop) {
            // The range excludes its start and includes its end: an event at 0.5 fires on the step
            // from 0.4 to 0.5 and not on the next one. Only a fresh state includes the start. Time
            // runs on past 1, but events do not repeat.
            if ((e.time > from || (includeStart && e.time >= from)) && e.time <= to && e.time <= 1) FireEvent(e);
            continue;
        }
        // A looping state fires an event once per pass crossed this frame.
        float k = std::ceil(from - e.time);
        float at = e.time + k;
        if (at == from && !includeStart) at += 1;
        for (; at <= to && self.Get(); at += 1) FireEvent(e);
    }
}

void Animator::StepTime(float dt) {
    // Picks up a controller assigned directly to the public field.
    if (m_built != controller) Build();
    if (!controller) return;
    Ref<Animator> self(this);
    if (!EnterDefaults()) return;
    for (int layer = 0; layer < LayerCount() && self.Get(); ++layer) {
        Layer& l = m_layers[layer];
        if (l.current < 0) continue;
        if (l.next >= 0) {
            int next = l.next;
            Advance(layer, next, l.nextTime, l.nextFresh, dt);
            if (!self.Get()) return;
            // An event receiver may have played something else; the old state and the fade move on
            // only if the same target is still pending.
            if (m_layers[layer].next == next) {
                Layer& lt = m_layers[layer];
                Advance(layer, lt.current, lt.time, lt.fresh, dt);
                if (!self.Get()) return;
                Layer& lu = m_layers[layer];
                lu.fadeElapsed += dt;
                if (lu.next == next && lu.fadeElapsed >= lu.fadeDuration) {
                    int from = lu.current;
                    float fromTime = lu.time;
                    // The target keeps the time it has reached. Only the exit is raised, since
                    // CrossFade entered the target when the fade began, and its starting events
                    // were covered by its own Advance.
                    lu.current = lu.next;
                    lu.time = lu.nextTime;
                    lu.fresh = false;
                    lu.next = -1;
                    Exit(layer, from, fromTime);
                }
            }
        } else {
            Advance(layer, l.current, l.time, l.fresh, dt);
        }
        if (!self.Get()) return;
        // Fetched again because the events and exit callbacks above may have replaced the layers.
        // During a fade, only the state being left gets OnStateUpdate.
        Layer& after = m_layers[layer];
        if (after.current >= 0) {
            AnimatorStateInfo info = InfoOf(layer, after.current, after.time);
            auto list = after.behaviours[after.current];
            for (auto& b : list) b->OnStateUpdate(*this, info, layer);
        }
        if (!self.Get()) return;
        // Tested after the updates, so a parameter set by a behaviour or an event can cause a
        // transition in the same step.
        CheckTransitions(layer);
    }
}

void Animator::Update() {
    Behaviour::Update();
    StepTime(Time::DeltaTime());
}

}  // namespace Platform
