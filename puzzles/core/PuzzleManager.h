#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "puzzles/core/PuzzleState.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "storydata/records/GameFlowSetting.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PuzzleSetting.h"

namespace Platform {
class CanvasScaler;
}

namespace Tovasi::Puzzles {

class PuzzleBase;

// The one owner of the puzzle layer: every puzzle record by key, the progress state of every
// puzzle of the running game (in memory; the driver rebuilds it on entry), the template cache,
// the live puzzles under its root, their fades, the pass-action events and the unload rule.
// It never starts or ends a puzzle by itself: the story driver tells it.
class PuzzleManager : public Orvane::SceneSingleton<PuzzleManager> {
public:
    // Called once a load has been served: true when the puzzle (or its template) is ready.
    using LoadCompleted = std::function<void(bool isLoaded)>;
    using FadeCompleted = std::function<void()>;

    bool IS_DEBUG = false;

    void Init(GameFlow::Chapter chapter, bool isResetState);
    void LoadPuzzleInfo();

    const PuzzleInfo* GetInfo(const std::string& key);
    std::shared_ptr<PuzzleDefineBase> GetDefine(const std::string& key);
    NotebookState GetNotebookState(const std::string& key);
    static PuzzleExtraType GetPuzzleExtraType(const std::string& key);

    PuzzleState GetState(const std::string& key) const;
    void SetState(const std::string& key, PuzzleState state);
    void CurrentPuzzle(const std::string& key) { SetState(key, PuzzleState::Current); }
    void PassPuzzle(const std::string& key, const GameFlow::GameFlowInfo* step);
    void SkipPuzzle(const std::string& key);
    bool IsPassPuzzle(const std::string& key) const;
    bool IsPassOrSkipPuzzle(const std::string& key, PuzzleState& state) const;
    PigmentColor GetPigmentCinema(GameFlow::FlowMode mode, const std::string& key);

    void Load(const std::string& key, bool isCreate, LoadCompleted fnCompleted);
    // Makes the live puzzle of `key` from its template; false when the template holds no puzzle.
    bool Create(const std::shared_ptr<Platform::Prefab>& prefab, const std::string& key);

    Platform::TweenPtr Show(const std::string& key, float time, float delay);
    void SetFadeInKey(const std::string& key) { m_fadeInKey = key; }
    void SetFadeOutKey(const std::string& key) {
        m_fadeOutKey = key;
        m_fadeInKey.clear();
    }
    const std::string& FadeInKey() const { return m_fadeInKey; }
    const std::string& FadeOutKey() const { return m_fadeOutKey; }
    // The puzzle side of a view transition (a fade action).
    void Fade(bool isShow, float duration, float delay, Platform::Ease easing, FadeCompleted onComplete);
    void Hidden(const std::string& key, float time, float delay, FadeCompleted onComplete);

    void Unload(const std::string& key);
    void UnloadAll();
    // The unload rule, applied after every hide.
    void UnloadUnusedAssets(const std::string& key);
    void CheckMask();

    PuzzleBase* GetPuzzle(const std::string& key) const;
    int GetSiblingIndex(const std::string& key) const;
    PuzzleBase* MoveToSubCanvas(const std::string& key);
    PuzzleBase* MoveToMainCanvas(const std::string& key);

    // The visible world rectangle of the puzzle camera: min x, min y, max x, max y.
    std::array<float, 4> Boundary();
    Platform::Vector3 ClampWorldPosition(Platform::Vector3 position);
    // The last live puzzle (in creation order) whose object is active; empty / none when none is.
    std::string ActivatedPuzzleKey() const;
    PuzzleBase* ActivavedPuzzleController() const;

    // The painting texture of a key from the registry the manager holds (null, logged, when unknown).
    static const PaintSetting* GetPaintTexture(const std::string& key);
    // The registry of painting textures; it becomes the one painting puzzles read.
    void SetPaintSetting(std::shared_ptr<PuzzlePaintSettings> settings);
    const std::shared_ptr<PuzzlePaintSettings>& PaintSettings() const { return m_paintSetting; }

    Platform::Camera* PuzzleCamera() const { return m_puzzleCamera.Get(); }
    Platform::Canvas* Canvas = nullptr;
    Platform::CanvasScaler* CanvasScaler = nullptr;

    size_t CachedTemplateCount() const { return m_prefabs.size(); }
    size_t LivePuzzleCount() const { return m_puzzles.size(); }
    bool IsTemplateCached(const std::string& key) const { return m_prefabs.count(key) > 0; }

    template <class V>
    void Reflect(V& v) {
        v("IS_DEBUG", IS_DEBUG);
        v("m_root", m_root);
        v("m_puzzleCamera", m_puzzleCamera);
        v("m_puzzleMask", m_puzzleMask);
        v("m_subCanvas", m_subCanvas);
        Platform::ReflectAssetField(v, "m_paintSetting", m_paintSetting, m_paintSettingPath);
    }
    // For building the puzzle layer in code (tests, tools); scenes author these.
    void SetLayout(Platform::Transform* root, Platform::Camera* camera, Platform::Image* mask,
                   Platform::Canvas* subCanvas) {
        m_root = root;
        m_puzzleCamera = camera;
        m_puzzleMask = mask;
        m_subCanvas = subCanvas;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildInfos();
    Platform::Transform* Root() const;
    std::string Counts() const;
    void InstallTransitionHooks();

    Platform::Ref<Platform::Transform> m_root;
    Platform::Ref<Platform::Camera> m_puzzleCamera;
    Platform::Ref<Platform::Image> m_puzzleMask;
    Platform::Ref<Platform::Canvas> m_subCanvas;
    std::shared_ptr<PuzzlePaintSettings> m_paintSetting;
    std::string m_paintSettingPath;

    bool m_infosBuilt = false;
    std::unordered_map<std::string, PuzzleInfo> m_infos;
    // Live puzzles in creation order.
    std::vector<std::pair<std::string, Platform::Ref<PuzzleBase>>> m_puzzles;
    std::unordered_map<std::string, PuzzleState> m_states;
    // Templates by key; defines by resource path.
    std::unordered_map<std::string, std::shared_ptr<Platform::Prefab>> m_prefabs;
    std::unordered_map<std::string, std::shared_ptr<PuzzleDefineBase>> m_defines;
    std::array<float, 4> m_boundary{0, 0, 0, 0};
    std::string m_fadeOutKey;
    std::string m_fadeInKey;
    GameFlow::Chapter m_chapter = GameFlow::Chapter::Unknown;
};

// True when every listed puzzle is passed (true for an empty list).
bool CheckAllPuzzlesPassed(const PuzzleManager& manager, const std::vector<std::string>& keys);
// Raises the record's events, in order, when `passedKey` is listed and all listed puzzles are passed.
void RaiseEventIfAllPuzzlePassed(const PuzzlePassActionEvent& record, const PuzzleManager& manager,
                                 const std::string& passedKey);

}  // namespace Tovasi::Puzzles
