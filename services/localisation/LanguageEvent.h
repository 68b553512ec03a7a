#pragma once

#include <memory>
#include <string>

#include "platform/ui/Text.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Languages {

// Raised when a language's message table has been loaded: texts and fonts follow it.
struct LanguageEvent : IDomainEvent {
    std::shared_ptr<Platform::Font> Font;
};

// A message key with a plural form.
struct LanguagePair {
    std::string Singular;
    std::string Plural;
    const std::string& GetKey(int amount) const { return amount < 2 ? Singular : Plural; }
    template <class V>
    void Reflect(V& v) {
        v("Singular", Singular);
        v("Plural", Plural);
    }
};

// A sprite to show instead of the default one for a language.
struct SpriteLanguage {
    std::string Language;
    std::string ResourcesSpritePath;
    template <class V>
    void Reflect(V& v) {
        v("Language", Language);
        v("ResourcesSpritePath", ResourcesSpritePath);
    }
};

}  // namespace Tovasi::Languages
