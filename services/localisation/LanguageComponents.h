#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "services/localisation/LanguageEvent.h"

namespace Tovasi::Languages {

// Gives the UI text on its object the font of the current language, and follows changes.
class LanguageText : public Platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    bool HasFont() const { return m_init; }

private:
    void OnLanguage(const LanguageEvent& e);
    void ApplyFont(const std::shared_ptr<Platform::Font>& font);

    Platform::Ref<Platform::Text> m_text;
    bool m_init = false;
};

// Shows the message of `Key` on the UI text of its object, in the current language.
class LanguageTextChanger : public Platform::Behaviour {
public:
    std::string Key;

    void Start() override;
    void OnDestroy() override;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }

private:
    void OnLanguage(const LanguageEvent& e);
    void Refresh();
    bool m_registered = false;
};

// Shows a sprite chosen by language on the object's UI image (or sprite renderer).
class LanguageSpriteChangerBase : public Platform::Behaviour {
public:
    std::string DefaultSpritePath;
    std::vector<SpriteLanguage> Override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const std::shared_ptr<Platform::Sprite>& SpriteAsset() const { return m_spriteAsset; }
    // The path shown for the current language.
    std::string SpritePath() const;
    template <class V>
    void Reflect(V& v) {
        v("DefaultSpritePath", DefaultSpritePath);
        v("Override", Override);
    }

protected:
    virtual void ShowSprite();

private:
    void OnLanguage(const LanguageEvent& e);
    std::shared_ptr<Platform::Sprite> m_spriteAsset;
};

// A tappable thing that shows an inner-voice line: `PuzzlePassedOS` once the related puzzle is
// passed, `Key` otherwise.
class LanguageTrigger : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    std::string Key;
    bool IsPuzzleRelated = false;
    std::string RelatePuzzleKey;
    std::string PuzzlePassedOS;

    // Whether a puzzle is passed; set by the puzzle layer (false until it is).
    static std::function<bool(const std::string& puzzleKey)> IsPassPuzzle;

    void OnPointerClick(Platform::PointerEventData& e) override;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("IsPuzzleRelated", IsPuzzleRelated);
        v("RelatePuzzleKey", RelatePuzzleKey);
        v("PuzzlePassedOS", PuzzlePassedOS);
    }
};

}  // namespace Tovasi::Languages
