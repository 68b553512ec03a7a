/*
 * Keeps the puzzle layer running: it looks up puzzle records, tracks progress by key, turns
 * templates into live puzzles, and fades, reparents and unloads them. A puzzle passes through
 * Load, which fetches and caches its template, then Create, which makes the live object, then Show
 * or Fade; once a fade-out or Hidden completes, UnloadUnusedAssets decides whether it goes.
 * Records are read once, while states are rebuilt by LoadPuzzleInfo and hold only keys from the
 * table. Init must store the chapter before puzzles are created, since Create hands it to each
 * one. Asynchronous callbacks hold a Ref and check it, as the manager can be gone when they run.
 */
#include "puzzles/core/PuzzleManager.h"

#include <algorithm>

#include "framework/util/ExtensionMethods.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleBase.h"
#include "puzzles/core/PuzzleHooks.h"
#include "services/loading/LoadManager.h"
#include "services/views/TransitionHandler.h"
#include "services/views/View.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Puzzles {

using GameFlow::Chapter;

// ---- creation and teardown ----

void PuzzleManager::Awake() {
    SceneSingleton::Awake();
    CanvasScaler = GetComponent<Platform::CanvasScaler>();
    Canvas = GetComponent<Platform::Canvas>();
    // Puzzles draw on their own sorting layer (counted as "Default" until the project lists it).
    if (Canvas) Canvas->sortingLayerName = "PuzzleDefault";
    LoadPuzzleInfo();
    // The sub canvas has to outlive scene changes, because puzzles moved onto it during a
    // transition are its children.
    if (auto* sub = m_subCanvas.Get()) Platform::SceneManager::DontDestroyOnLoad(sub->Owner());
    InstallTransitionHooks();
    // Published only when one is held, so a manager without a registry leaves the current one in
    // place. SetPaintSetting differs: it publishes whatever it is given, null included.
    if (m_paintSetting) PuzzlePaintSettings::Current() = m_paintSetting;
}

void PuzzleManager::SetPaintSetting(std::shared_ptr<PuzzlePaintSettings> settings) {
    m_paintSetting = std::move(settings);
    PuzzlePaintSettings::Current() = m_paintSetting;
}

const PaintSetting* PuzzleManager::GetPaintTexture(const std::string& key) {
    PaintTexture texture;
    texture.Key = key;
    return texture.Setting();
}

void PuzzleManager::OnDestroy() {
    SceneSingleton::OnDestroy();
    UnloadAll();
    // The shared registry is reset only while it is still this manager's own; one published since
    // by another owner stays.
    if (m_paintSetting && PuzzlePaintSettings::Current() == m_paintSetting) PuzzlePaintSettings::Current() = nullptr;
    // The same care for the hooks: they are cleared when this manager is the held one or none is
    // held. If another manager has taken over, the hooks now serve it and must stay.
    if (instance.Raw() == static_cast<const Platform::Behaviour*>(this) || !instance)
        Transitions::PuzzleCanvasHooks::Clear();
}

void PuzzleManager::InstallTransitionHooks() {
    // The hooks find the held manager when they run, so a manager gone meanwhile is never reached.
    using Hooks = Transitions::PuzzleCanvasHooks;
    Hooks::SiblingIndex = [](const std::string& key) {
        PuzzleManager* m = instance.Get();
        return m ? m->GetSiblingIndex(key) : -1;
    };
    Hooks::MoveToSubCanvas = [](const std::string& key, View* view) {
        PuzzleManager* m = instance.Get();
        PuzzleBase* p = m ? m->MoveToSubCanvas(key) : nullptr;
        // The view is attached only after the move succeeded; the returned false tells the
        // transition that no live puzzle has this key.
        if (p) p->RenderView = view;
        return p != nullptr;
    };
    Hooks::MoveToMainCanvas = [](const std::string& key, View* view) {
        PuzzleManager* m = instance.Get();
        PuzzleBase* p = m ? m->MoveToMainCanvas(key) : nullptr;
        if (p) p->RenderView = view;
        return p != nullptr;
    };
}

// ---- records and states ----

void PuzzleManager::Init(Chapter chapter, bool isResetState) {
    m_chapter = chapter;
    // Live puzzles go before the states are reset, so whatever they do in their own Unload still
    // sees the old progress. With isResetState false the states carry over into the new chapter.
    UnloadAll();
    if (auto* mask = m_puzzleMask.Get()) mask->SetEnabled(false);
    if (PuzzleHooks::SetCurrentColor) PuzzleHooks::SetCurrentColor(PigmentColor::Yellow);
    if (isResetState) LoadPuzzleInfo();
}

void PuzzleManager::LoadPuzzleInfo() {
    m_states.clear();
    // These entries define which keys exist: SetState ignores a key that is not here and GetState
    // answers Unknown for it.
    for (const auto& info : SettingManager::I()->PuzzleInfos()) m_states[info.Key()] = PuzzleState::Before;
}

void PuzzleManager::BuildInfos() {
    // Built on first use and not changed afterwards, so the pointers GetInfo hands out stay valid
    // as long as the manager lives.
    if (m_infosBuilt) return;
    m_infosBuilt = true;
    for (const auto& info : SettingManager::I()->PuzzleInfos()) {
        // Keys are unique in the table; a repeated key keeps its first record.
        if (!m_infos.emplace(info.Key(), info).second)
            Platform::Log::Warning("[PuzzleManager] Puzzle key listed twice: " + info.Key() + " (first kept)");
    }
}

const PuzzleInfo* PuzzleManager::GetInfo(const std::string& key) {
    BuildInfos();
    auto it = m_infos.find(key);
    return it == m_infos.end() ? nullptr : &it->second;
}

std::shared_ptr<PuzzleDefineBase> PuzzleManager::GetDefine(const std::string& key) {
    const PuzzleInfo* info = GetInfo(key);
    if (!info || info->Define.empty()) return nullptr;
    // Cached by resource path, not by puzzle key, so puzzles naming the same path share one define
    // object.
    auto it = m_defines.find(info->Define);
    if (it == m_defines.end()) {
        auto define = Platform::Resources::Load<PuzzleDefineBase>(info->Define);
        if (!define) Platform::Log::Warning("[PuzzleManager] Puzzle define missing: " + info->Define);
        // A failed load is stored as null too: the warning appears once and the path is not tried
        // again. Templates behave differently, see Load.
        it = m_defines.emplace(info->Define, define).first;
    }
    return it->second;
}

NotebookState PuzzleManager::GetNotebookState(const std::string& key) {
    const PuzzleInfo* info = GetInfo(key);
    return info ? info->NotebookState : NotebookState::Icon;
}

PuzzleExtraType PuzzleManager::GetPuzzleExtraType(const std::string& key) {
    PuzzleManager* m = I();
    const PuzzleInfo* info = m ? m->GetInfo(key) : nullptr;
    return info ? info->ExtraType : PuzzleExtraType::Default;
}

PuzzleState PuzzleManager::GetState(const std::string& key) const {
    auto it = m_states.find(key);
    return it == m_states.end() ? PuzzleState::Unknown : it->second;
}

void PuzzleManager::SetState(const std::string& key, PuzzleState state) {
    auto it = m_states.find(key);
    if (it != m_states.end()) it->second = state;
}

void PuzzleManager::PassPuzzle(const std::string& key, const GameFlow::GameFlowInfo* step) {
    // Must come before the records are checked: the puzzle just passed has to count as passed, or
    // the last one of a group would never complete it.
    SetState(key, PuzzleState::After);
    // Copied: a raised action may reload the table.
    const std::vector<PuzzlePassActionEvent> records = SettingManager::I()->PuzzlePassActionEvents();
    for (const auto& record : records) RaiseEventIfAllPuzzlePassed(record, *this, key);
    // Saved to the device only when the given step is this very puzzle and is marked neither
    // necessary nor over-pass. A null step just updates the state and raises events.
    if (step && step->Type == GameFlow::GameFlowType::Puzzle && step->Value == key && !step->IsNecessary &&
        !step->IsOverPass)
        GameFlow::DeviceCacher::SaveUnnecessaryPuzzle(key);
}

void PuzzleManager::SkipPuzzle(const std::string& key) {
    auto it = m_states.find(key);
    // Only a running puzzle can be skipped; one that is Before or already After keeps its state,
    // so skipping never takes back a pass.
    if (it != m_states.end() && it->second == PuzzleState::Current) it->second = PuzzleState::Skip;
}

bool PuzzleManager::IsPassPuzzle(const std::string& key) const { return GetState(key) == PuzzleState::After; }

bool PuzzleManager::IsPassOrSkipPuzzle(const std::string& key, PuzzleState& state) const {
    auto it = m_states.find(key);
    if (it == m_states.end()) {
        // `state` is left untouched on this path, so callers must not read it after a false unless
        // they set it beforehand.
        Platform::Log::Info("Not find puzzle key: " + key);
        return false;
    }
    state = it->second;
    return state == PuzzleState::After || state == PuzzleState::Skip;
}

PigmentColor PuzzleManager::GetPigmentCinema(GameFlow::FlowMode mode, const std::string& key) {
    const PuzzleInfo* info = GetInfo(key);
    if (!info || !info->IsUsingPigment) return PigmentColor::Unknown;
    PigmentSetting* pigments = mode == GameFlow::FlowMode::DLC ? SettingManager::I()->PigmentSettingDLC()
                                                               : SettingManager::I()->PigmentSettingIngame();
    if (!pigments) return PigmentColor::Unknown;
    const GameFlow::PigmentData& saved = GameFlow::DeviceCacher::GetPigmentData(mode);
    // The first colour in CinemaOrder that is owned and whose cinema has not been shown wins. With
    // three colours, the first owned but shown, the second not owned and the third owned and
    // unshown, the third is returned. Without the HasItem hook nothing counts as owned and the
    // result is Unknown.
    for (PigmentColor color : pigments->CinemaOrder) {
        auto item = std::find_if(pigments->Infos.begin(), pigments->Infos.end(),
                                 [color](const PigmentInfo& p) { return p.Key == color; });
        bool owned = item != pigments->Infos.end() && PuzzleHooks::HasItem && PuzzleHooks::HasItem(item->Item);
        if (owned && !saved.IsShowCinema(color)) return color;
    }
    return PigmentColor::Unknown;
}

bool CheckAllPuzzlesPassed(const PuzzleManager& manager, const std::vector<std::string>& keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return manager.IsPassPuzzle(k); });
}

void RaiseEventIfAllPuzzlePassed(const PuzzlePassActionEvent& record, const PuzzleManager& manager,
                                 const std::string& passedKey) {
    // Only the pass of a listed puzzle can trigger the record. For a record listing A and B,
    // passing A while B is still Current raises nothing; passing B afterwards raises all its
    // events. A record with no keys stops here, although CheckAllPuzzlesPassed would accept it.
    if (std::find(record.PuzzleKeys.begin(), record.PuzzleKeys.end(), passedKey) == record.PuzzleKeys.end()) return;
    if (!CheckAllPuzzlesPassed(manager, record.PuzzleKeys)) return;
    for (const auto& e : record.ActionEvents) DomainEvents::Raise(e);
}

// ---- loading ----

std::string PuzzleManager::Counts() const {
    return "Prefab x " + std::to_string(m_prefabs.size()) + ", Puzzle x " + std::to_string(m_puzzles.size());
}

void PuzzleManager::Load(const std::string& key, bool isCreate, LoadCompleted fnCompleted) {
    const PuzzleInfo* info = GetInfo(key);
    if (!info) {
        Platform::Log::Info("Not find puzzle '" + key + "'");
        return;
    }
    if (info->NotebookState == NotebookState::Puzzle) return;
    // Already live: success is reported at once, before this call returns, so callers must cope
    // with both an immediate and a later callback.
    if (GetPuzzle(key)) {
        if (fnCompleted) fnCompleted(true);
        return;
    }
    auto cached = m_prefabs.find(key);
    if (cached == m_prefabs.end()) {
        const std::string path = info->Path;
        Platform::Ref<PuzzleManager> self(this);
        auto failed = [self, key, path, fnCompleted] {
            // Not kept: a later load asks the queue again.
            Platform::Log::Error("[PuzzleManager] Puzzle template missing or not a template: " + key + " (" + path +
                                 ")");
            if (fnCompleted && self.Get()) fnCompleted(false);
        };
        LoadManager::I()->Load<Platform::Prefab>(
            path,
            [self, key, isCreate, fnCompleted, failed](const std::shared_ptr<Platform::Prefab>& prefab) {
                PuzzleManager* m = self.Get();
                if (!m) return;
                if (!prefab) {
                    failed();
                    return;
                }
                m->m_prefabs[key] = prefab;
                // With isCreate false the template is only cached, and having it counts as
                // success. Otherwise the result is that of Create, which fails when the template
                // has no puzzle on its root.
                bool ok = !isCreate || m->Create(prefab, key);
                if (fnCompleted) fnCompleted(ok);
                if (m->IS_DEBUG) Platform::Log::Info("# Puzzle Load2: " + m->Counts());
            },
            failed);
        return;
    }
    bool ok = cached->second && Create(cached->second, key);
    if (!cached->second) {
        Platform::Log::Error("[PuzzleManager] Puzzle template missing or not a template: " + key);
        m_prefabs.erase(cached);
    }
    if (fnCompleted) fnCompleted(ok);
    if (IS_DEBUG) Platform::Log::Info("# Puzzle Load1: " + Counts());
}

Platform::Transform* PuzzleManager::Root() const {
    Platform::Transform* root = m_root.Get();
    return root ? root : GetTransform();
}

bool PuzzleManager::Create(const std::shared_ptr<Platform::Prefab>& prefab, const std::string& key) {
    // Two loads of one key can both be queued before either finishes. The second to arrive finds
    // the puzzle live here and succeeds without making a duplicate.
    if (GetPuzzle(key)) return true;
    if (!prefab || !prefab->Root()) return false;
    Platform::SceneObject* obj = ::AddChild(Root(), prefab->Root());
    PuzzleBase* puzzle = obj ? obj->GetComponent<PuzzleBase>() : nullptr;
    if (!puzzle) {
        Platform::Log::Error("[PuzzleManager] Puzzle template has no puzzle on its root: " + key);
        // The copy already hangs under the root, so it has to be destroyed on failure or it would
        // stay in the scene with no entry pointing to it.
        if (obj) Platform::Object::Destroy(obj);
        return false;
    }
    obj->GetTransform()->SetParent(Root(), false);
    // Key and chapter are in place before the puzzle is listed, so GetPuzzle does not find it
    // while its Init runs. Its State is filled in last, from the manager's table; code in the
    // puzzle's Init cannot rely on it.
    puzzle->Key = key;
    puzzle->Init(m_chapter);
    m_puzzles.emplace_back(key, Platform::Ref<PuzzleBase>(puzzle));
    if (auto it = m_states.find(key); it != m_states.end()) puzzle->State = it->second;
    return true;
}

// ---- showing and hiding ----

PuzzleBase* PuzzleManager::GetPuzzle(const std::string& key) const {
    for (const auto& [k, p] : m_puzzles)
        if (k == key) return p.Get();
    return nullptr;
}

Platform::TweenPtr PuzzleManager::Show(const std::string& key, float time, float delay) {
    PuzzleBase* puzzle = GetPuzzle(key);
    if (!puzzle) {
        Platform::Log::Error("[PuzzleManager] Show of a puzzle that is not loaded: " + key);
        return nullptr;
    }
    puzzle->InitView();
    return puzzle->Fade(true, time, delay, Platform::Ease::Linear, nullptr);
}

void PuzzleManager::Fade(bool isShow, float duration, float delay, Platform::Ease easing, FadeCompleted onComplete) {
    // Copied because the key members can change while the fade runs. When setting both keys, call
    // SetFadeOutKey first, as it clears the fade-in key.
    const std::string target = isShow ? m_fadeInKey : m_fadeOutKey;
    PuzzleBase* puzzle = GetPuzzle(target);
    if (!puzzle) {
        // Nothing to fade: the transition still completes.
        Platform::Log::Error("[PuzzleManager] Fade of a puzzle that is not loaded: '" + target + "'");
        if (onComplete) onComplete();
        return;
    }
    puzzle->InitView();
    Platform::Ref<PuzzleManager> self(this);
    puzzle->Fade(isShow, duration, delay, easing, [self, isShow, target, onComplete] {
        // The transition's callback runs before the unload, so the faded-out puzzle still exists
        // for it. The callback may also start another transition, hence the comparison below: the
        // fade-out key is cleared only if it still names this puzzle.
        if (onComplete) onComplete();
        PuzzleManager* m = self.Get();
        if (!isShow && m) {
            m->UnloadUnusedAssets(target);
            if (m->m_fadeOutKey == target) m->m_fadeOutKey.clear();
        }
    });
}

void PuzzleManager::Hidden(const std::string& key, float time, float delay, FadeCompleted onComplete) {
    PuzzleBase* puzzle = GetPuzzle(key);
    if (!puzzle) return;
    Platform::Ref<PuzzleManager> self(this);
    puzzle->Hidden(time, delay, Platform::Ease::Linear, [self, key, onComplete] {
        // Reverse order to Fade: the puzzle is unloaded and the mask updated first, so onComplete
        // sees the final state. It runs even when the manager is gone.
        if (PuzzleManager* m = self.Get()) {
            m->UnloadUnusedAssets(key);
            m->CheckMask();
        }
        if (onComplete) onComplete();
    });
}

// ---- unloading ----

void PuzzleManager::Unload(const std::string& key) {
    auto it = std::find_if(m_puzzles.begin(), m_puzzles.end(), [&](const auto& e) { return e.first == key; });
    if (it != m_puzzles.end()) {
        // The reference is copied and the entry erased before the puzzle's own Unload runs, so a
        // lookup made from there no longer finds it.
        Platform::Ref<PuzzleBase> puzzle = it->second;
        m_puzzles.erase(it);
        if (PuzzleBase* p = puzzle.Get()) {
            p->Unload();
            Platform::Object::Destroy(p->Owner());
        }
    }
    m_prefabs.erase(key);
    Platform::Resources::UnloadUnusedAssets();
    if (IS_DEBUG) Platform::Log::Info("# Puzzle Unload: " + Counts());
}

void PuzzleManager::UnloadAll() {
    // Keys are collected first because Unload erases from m_puzzles, which would break a loop over
    // it. Only live puzzles are visited: a template cached without a live puzzle stays cached.
    std::vector<std::string> keys;
    for (const auto& e : m_puzzles) keys.push_back(e.first);
    for (const auto& key : keys) Unload(key);
    Platform::Resources::UnloadUnusedAssets();
    if (IS_DEBUG) Platform::Log::Info("# Puzzle UnloadAll: " + Counts());
}

void PuzzleManager::UnloadUnusedAssets(const std::string& key) {
    const PuzzleInfo* info = GetInfo(key);
    bool isCurrent = PuzzleHooks::IsCurrentPuzzle && PuzzleHooks::IsCurrentPuzzle(key);
    bool reenterable = info && info->IsEnterAfter != PuzzleEnterType::NoEnter;
    // A current puzzle stays loaded while it is not passed, or after passing if it may be entered
    // again. A current, passed, NoEnter puzzle goes, and so does one that is not current. Without
    // the IsCurrentPuzzle hook nothing is current, so every hide unloads.
    if (isCurrent && (!IsPassPuzzle(key) || reenterable)) return;
    Unload(key);
}

void PuzzleManager::CheckMask() {
    Platform::Image* mask = m_puzzleMask.Get();
    if (!mask) return;
    bool any = false;
    for (Platform::Transform* child : GetTransform()->Children())
        if (child->Owner()->ActiveSelf() && !child->Owner()->IsDestroyRequested()) any = true;
    mask->SetEnabled(any);
}

// ---- canvases ----

int PuzzleManager::GetSiblingIndex(const std::string& key) const {
    PuzzleBase* p = GetPuzzle(key);
    return p ? p->GetTransform()->GetSiblingIndex() : -1;
}

PuzzleBase* PuzzleManager::MoveToSubCanvas(const std::string& key) {
    PuzzleBase* p = GetPuzzle(key);
    if (!p) {
        Platform::Log::Error("No key '" + key + "' in puzzle dict");
        return nullptr;
    }
    Platform::Transform* parent = m_subCanvas ? m_subCanvas->GetTransform() : Root();
    p->GetTransform()->SetParent(parent, false);
    p->GetTransform()->SetLocalPosition(Platform::Vector3(0, 0, 0));
    return p;
}

PuzzleBase* PuzzleManager::MoveToMainCanvas(const std::string& key) {
    PuzzleBase* p = GetPuzzle(key);
    if (!p) {
        Platform::Log::Error("No key in puzzle dict");
        return nullptr;
    }
    p->GetTransform()->SetParent(GetTransform(), false);
    p->GetTransform()->SetLocalPosition(Platform::Vector3(0, 0, 0));
    return p;
}

std::array<float, 4> PuzzleManager::Boundary() {
    // All zeros means not computed yet. Without a camera it stays so and the next call tries
    // again; once filled, the rectangle is kept.
    if (m_boundary == std::array<float, 4>{0, 0, 0, 0}) {
        if (Platform::Camera* cam = m_puzzleCamera.Get()) {
            Platform::Vector3 lo = cam->ScreenToWorldPoint(Platform::Vector3(0, 0, 0));
            Platform::Vector3 hi = cam->ScreenToWorldPoint(Platform::Vector3(
                static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height()), 0));
            m_boundary = {lo.x, lo.y, hi.x, hi.y};
        }
    }
    return m_boundary;
}

Platform::Vector3 PuzzleManager::ClampWorldPosition(Platform::Vector3 position) {
    auto b = Boundary();
    // std::clamp requires low <= high, which the inner max guarantees even for an inverted
    // rectangle. With bounds -8, -4.5, 8, 4.5 the point (10, -6) becomes (8, -4.5); z is left
    // alone.
    position.x = std::clamp(position.x, b[0], std::max(b[0], b[2]));
    position.y = std::clamp(position.y, b[1], std::max(b[1], b[3]));
    return position;
}

std::string PuzzleManager::ActivatedPuzzleKey() const {
    std::string key;
    // No early exit: a later active puzzle overwrites an earlier one, so the newest wins.
    // ActivavedPuzzleController scans the same way, so key and controller agree.
    for (const auto& [k, p] : m_puzzles)
        if (p && p->Owner()->ActiveInHierarchy()) key = k;
    return key;
}

PuzzleBase* PuzzleManager::ActivavedPuzzleController() const {
    PuzzleBase* found = nullptr;
    for (const auto& [k, p] : m_puzzles)
        if (p && p->Owner()->ActiveInHierarchy()) found = p.Get();
    return found;
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleManager)
PLATFORM_REGISTER_ASSET(Tovasi::PuzzleDefineBase)
PLATFORM_REGISTER_ASSET(Tovasi::PuzzleRoutineDefine)
