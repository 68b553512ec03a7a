/*
 * These components keep the font, text and sprite of their objects in step with the current
 * language, and a click handler raises an inner-voice line as an action event. The three display
 * components each apply the current state once by themselves and again on LanguageEvent, which
 * LanguageManager raises after loading a message table. What Start registers, OnDestroy
 * unregisters with the same object and method.
 */
#include "services/localisation/LanguageComponents.h"

#include "platform/core/SceneObject.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"
#include "services/localisation/LanguageManager.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::Languages {

PLATFORM_REGISTER_COMPONENT(LanguageText)
PLATFORM_REGISTER_COMPONENT(LanguageTextChanger)
PLATFORM_REGISTER_COMPONENT(LanguageSpriteChangerBase)
PLATFORM_REGISTER_COMPONENT(LanguageTrigger)

// ---- LanguageText ----

void LanguageText::Start() {
    Behaviour::Start();
    m_text = Platform::Ref<Platform::Text>(GetComponent<Platform::Text>());
    // The font may still be null here. ApplyFont then does nothing, and the LanguageEvent
    // registered for below brings the font later.
    if (!m_init) ApplyFont(LanguageManager::I()->Font());
    DomainEvents::Register<LanguageEvent>(DomainListener<LanguageEvent>(this, &LanguageText::OnLanguage));
}

void LanguageText::OnDestroy() {
    Behaviour::OnDestroy();
    DomainEvents::Unregister<LanguageEvent>(DomainListener<LanguageEvent>(this, &LanguageText::OnLanguage));
}

void LanguageText::OnLanguage(const LanguageEvent& e) { ApplyFont(e.Font); }

void LanguageText::ApplyFont(const std::shared_ptr<Platform::Font>& font) {
    if (!font) return;
    if (Platform::Text* text = m_text.Get()) {
        text->SetFont(font);
        // Marks a font really set, so HasFont() stays false while either the font or the text
        // component is missing.
        m_init = true;
    }
}

// ---- LanguageTextChanger ----

void LanguageTextChanger::Start() {
    Behaviour::Start();
    // Without a key the text keeps its authored content and follows no language change;
    // m_registered stays false, so OnDestroy has nothing to unregister.
    if (Key.empty()) return;
    // Done before registering, because GetMessage may load the table and raise LanguageEvent
    // itself, which would refresh this text a second time from within the first.
    Refresh();
    DomainEvents::Register<LanguageEvent>(DomainListener<LanguageEvent>(this, &LanguageTextChanger::OnLanguage));
    m_registered = true;
}

void LanguageTextChanger::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_registered)
        DomainEvents::Unregister<LanguageEvent>(DomainListener<LanguageEvent>(this, &LanguageTextChanger::OnLanguage));
}

void LanguageTextChanger::OnLanguage(const LanguageEvent&) { Refresh(); }

void LanguageTextChanger::Refresh() {
    // A key without a message gives an empty string, which clears the text.
    if (auto* text = GetComponent<Platform::Text>()) text->SetText(LanguageManager::I()->GetMessage(Key));
}

// ---- LanguageSpriteChangerBase ----

void LanguageSpriteChangerBase::Awake() {
    Behaviour::Awake();
    ShowSprite();
}

void LanguageSpriteChangerBase::Start() {
    Behaviour::Start();
    DomainEvents::Register<LanguageEvent>(DomainListener<LanguageEvent>(this, &LanguageSpriteChangerBase::OnLanguage));
}

void LanguageSpriteChangerBase::OnDestroy() {
    Behaviour::OnDestroy();
    DomainEvents::Unregister<LanguageEvent>(
        DomainListener<LanguageEvent>(this, &LanguageSpriteChangerBase::OnLanguage));
    m_spriteAsset.reset();
}

void LanguageSpriteChangerBase::OnLanguage(const LanguageEvent&) { ShowSprite(); }

// The first override for the language wins, even with an empty path: that yields no sprite rather
// than the default one.
std::string LanguageSpriteChangerBase::SpritePath() const {
    const std::string& language = LanguageManager::I()->Language();
    for (const auto& o : Override)
        if (o.Language == language) return o.ResourcesSpritePath;
    return DefaultSpritePath;
}

void LanguageSpriteChangerBase::ShowSprite() {
    const std::string path = SpritePath();
    m_spriteAsset = path.empty() ? nullptr : Platform::Resources::Load<Platform::Sprite>(path);
    // With no sprite loaded, SpriteAsset() becomes null while the object goes on showing what it
    // had before.
    if (!m_spriteAsset) {
        if (!path.empty()) Platform::Log::Warning("[LanguageSpriteChanger] sprite missing: " + path);
        return;
    }
    // A copy, so changes made to the shown sprite never reach the shared asset.
    auto shown = Platform::Sprite::Create(m_spriteAsset->GetTexture(), m_spriteAsset->GetRect());
    if (!shown) shown = m_spriteAsset;
    // An image takes precedence, and only an image is resized to the sprite; the renderer is used
    // when there is none.
    if (auto* image = GetComponent<Platform::Image>()) {
        image->SetSprite(shown);
        image->SetNativeSize();
    } else if (auto* renderer = GetComponent<Platform::SpriteRenderer>()) {
        renderer->SetSprite(shown);
    }
}

// ---- LanguageTrigger ----

std::function<bool(const std::string&)> LanguageTrigger::IsPassPuzzle;

void LanguageTrigger::OnPointerClick(Platform::PointerEventData&) {
    // The function is tested before the call, since calling an empty std::function throws.
    const bool passed = IsPuzzleRelated && IsPassPuzzle && IsPassPuzzle(RelatePuzzleKey);
    // Once the puzzle is passed, an empty PuzzlePassedOS means silence; Key is not used as a
    // fallback.
    const std::string& key = passed ? PuzzlePassedOS : Key;
    if (key.empty()) return;
    GameFlow::ActionEvent e;
    e.Type = GameFlow::ActionType::OS_Lower;
    e.Value = key;
    DomainEvents::Raise(e);
}

}  // namespace Tovasi::Languages
