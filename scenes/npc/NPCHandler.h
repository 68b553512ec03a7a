#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/serial/Reflect.h"
#include "scenes/controllers/CameraMove.h"
#include "services/input/IClickable.h"
#include "services/util/HoverTypes.h"
#include "storydata/settings/NPCSetting.h"

namespace Platform {
class Texture2D;
}

namespace Tovasi {
class DynamicTexture;
}

namespace Tovasi::NPCs {

class NPCHandler;
class NPCPerformBase;

// One set of child objects a character shows at a time.
class NPCActiveGroup : public Platform::Behaviour {
public:
    // Switches its own object, only when that changes something.
    void Show(bool isShow);
    template <class V>
    void Reflect(V&) {}
};

struct NPCActivePuzzleInfo {
    std::string PuzzleKey;
    Platform::Ref<NPCActiveGroup> Current;  // while the puzzle is due
    Platform::Ref<NPCActiveGroup> After;    // once it is passed
    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("Current", Current);
        v("After", After);
    }
};

struct NPCActiveInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    Platform::Ref<NPCActiveGroup> Default;
    std::vector<NPCActivePuzzleInfo> Puzzles;
    const NPCActivePuzzleInfo* GetCurrentInfo(const std::string& key) const;
    const NPCActivePuzzleInfo* GetNextStepInfo(const std::string& key) const;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Default", Default);
        v("Puzzles", Puzzles);
    }
};

// How the puzzle camera move treats a character.
struct NPCCameraOverride {
    bool IsCameraZoom = true;
    bool IsOverrideSpeed = false;
    float OverrideFocusSpeed = 25;  // degrees per second, like the default focus speed
    template <class V>
    void Reflect(V& v) {
        v("IsCameraZoom", IsCameraZoom);
        v("IsOverrideSpeed", IsOverrideSpeed);
        v("OverrideFocusSpeed", OverrideFocusSpeed);
    }
};

struct NPCCameraOverridePuzzleInfo {
    std::string PuzzleKey;
    NPCCameraOverride Current;
    NPCCameraOverride After;
    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("Current", Current);
        v("After", After);
    }
};

struct NPCCameraOverrideInfo {
    bool IsActive = false;  // set by Show for the chapter shown
    GameFlow::Chapter ActiveChapter = GameFlow::Chapter::Unknown;
    NPCCameraOverride Default;
    std::vector<NPCCameraOverridePuzzleInfo> Puzzles;
    template <class V>
    void Reflect(V& v) {
        v("ActiveChapter", ActiveChapter);
        v("Default", Default);
        v("Puzzles", Puzzles);
    }
};

// A line shown on the lower line area after the camera has looked at the tapped character.
class NPCClickEventDelayOS : public Platform::Behaviour {
public:
    std::string Key;
    // Calls the completion when the line ends; at once when there is no line to show.
    void Show(std::function<void()> fnCompleted);
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};

// Marks the point the camera looks at for a character.
class NPCLookAtPos : public Platform::Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

using NPCEvent = Platform::Event<NPCHandler*>;

// A chapter character in a panoramic scene: registers with the manager, shows the group its
// state asks for and takes the taps.
class NPCHandler : public Platform::Behaviour,
                   public IClickable,
                   public ICursorHoverable,
                   public Controllers::INPCCameraTarget {
public:
    bool LookAtNPC = true;
    bool Lock = false;  // while a tap is being handled
    bool CD = false;    // while the line cooldown runs
    HoverObjectType NPCHoverOverride = HoverObjectType::Unknown;

    const std::string& Key() const { return m_key; }
    void OnClick() override;
    HoverObjectType GetHoverType(Platform::SceneObject* hovered) override;
    void Show(GameFlow::Chapter chapter, NPCState state, const NPCStep* step);
    void ShowEffect();
    void PlayAnimation();
    void ChangeGroup(NPCActiveGroup* group);
    void CheckActiveChangers();
    Platform::Transform* LookAtTransform() const;
    Platform::Vector3 LookAtPos() const override;
    void RefreshNPCDynamicTextures(const std::shared_ptr<Platform::Texture2D>& texture);
    bool TryGetCameraOverride(NPCCameraOverride& out) const;
    bool TryGetCameraOverride(CameraOverride& out) const override;
    // Sets CD for the seconds, then clears it and calls the callback; a cooldown cut short by
    // the character going away is cleared the same way.
    void TriggerCoolDown(float seconds, std::function<void()> callback);
    bool CheckPassPuzzle(GameFlow::Chapter chapter, const std::string& key) const;

    NPCEvent& OnClickNPCEvent() { return m_onClickNPCEvent; }
    Platform::Event<>& OnClickPerform() { return m_onClickPerform; }
    Platform::Event<>& OnFocusNPC() { return m_onFocusNPC; }
    const std::vector<NPCCameraOverrideInfo>& CameraOverrideInfos() const { return m_cameraOverrideInfos; }

    // For building characters in code (tools and tests); content authors them.
    void SetKey(std::string key) { m_key = std::move(key); }
    std::vector<NPCActiveInfo>& Checkers() { return m_checkers; }
    std::vector<NPCCameraOverrideInfo>& CameraOverrides() { return m_cameraOverrideInfos; }

    template <class V>
    void Reflect(V& v) {
        v("m_key", m_key);
        v("LookAtNPC", LookAtNPC);
        v("m_onClickPerform", m_onClickPerform);
        v("m_onFocusNPC", m_onFocusNPC);
        v("m_onClickNPCEvent", m_onClickNPCEvent);
        v("m_checkers", m_checkers);
        v("m_cameraOverrideInfos", m_cameraOverrideInfos);
        v("NPCHoverOverride", NPCHoverOverride);
    }
    static void Bind(Platform::BindTable& b) {
        b("PlayAnimation", &NPCHandler::PlayAnimation);
        b("ShowEffect", &NPCHandler::ShowEffect);
    }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    NPCActiveGroup* GetCurrentActiveGroup(const NPCActiveInfo& info) const;
    void EndCoolDown();

    std::string m_key;
    Platform::Event<> m_onClickPerform;
    Platform::Event<> m_onFocusNPC;
    NPCEvent m_onClickNPCEvent;
    std::vector<NPCActiveInfo> m_checkers;
    std::vector<NPCCameraOverrideInfo> m_cameraOverrideInfos;
    std::vector<Platform::Ref<NPCActiveGroup>> m_activeGroups;
    std::vector<Platform::Ref<NPCPerformBase>> m_npcPerformers;
    std::vector<Platform::Ref<DynamicTexture>> m_dynamicTexs;
    Platform::Ref<NPCClickEventDelayOS> m_delayOS;
    Platform::Ref<NPCLookAtPos> m_lookAtPos;
    std::map<GameFlow::Chapter, NPCActiveInfo> m_groups;
    std::function<void()> m_coolDownDone;
    bool m_registered = false;
};

// A click performer: plays its feedback when the character is tapped.
class NPCPerformBase : public Platform::Behaviour {
public:
    virtual void Play();
    virtual void Perform();
    virtual Platform::TweenPtr GetTween();
    virtual void OnAnimUpdate() {}
};

}  // namespace Tovasi::NPCs
