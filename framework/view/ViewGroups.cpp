/*
 * Spreads one alpha or one colour over the renderers below an object, and keeps colour tags inside
 * rich text in step with the text's alpha. The two groups compare their value with the last one
 * applied and do nothing while it is unchanged. The alpha group captures its members and their
 * starting alphas once, and gives each text an adapter. When the group changes a text's alpha,
 * that adapter notices the new colour in its own Update and rewrites the tags.
 */
#include "framework/view/ViewGroups.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/util/ExtensionMethods.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Orvane {

using Platform::Color;

namespace {

bool Approximately(float a, float b) {
    // The tolerance grows with the values; its tiny floor lets two zeros pass the strict
    // comparison.
    return std::fabs(a - b) <
           std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

bool SameColor(Color a, Color b) {
    // Compares the squared distance, so colours closer than about 0.00001 count as equal; alpha is
    // included.
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// ---- AlphaGroup ----

void AlphaGroup::Capture() {
    m_latestValue = m_value;
    for (auto* text : GetComponentsInChildren<Platform::Text>()) AddOrGetComponent<RichTextAlphaAdapter>(text->Owner());
    m_components.clear();
    for (auto* s : GetComponentsInChildren<Platform::SpriteRenderer>())
        m_components.push_back({Platform::Ref<Platform::SpriteRenderer>(s), {}, s->GetColor().a});
    for (auto* i : GetComponentsInChildren<Platform::Image>())
        m_components.push_back({{}, Platform::Ref<Platform::Graphic>(i), i->GetColor().a});
    for (auto* t : GetComponentsInChildren<Platform::Text>())
        m_components.push_back({{}, Platform::Ref<Platform::Graphic>(t), t->GetColor().a});
    m_isInitialize = true;
}

void AlphaGroup::Update() {
    Behaviour::Update();
    if (Approximately(m_value, m_latestValue)) return;
    // Capturing before the first write records the members' own alphas. Later changes multiply
    // those and so don't compound: a base of 0.5 under a group value of 0.5 gives 0.25 however
    // often it is applied.
    if (!m_isInitialize) Capture();
    for (auto& m : m_components) {
        float a = m_ignoreBaseValue ? m_value : m_value * m.baseAlpha;
        if (auto* s = m.sprite.Get())
            s->SetColor(WithAlpha(s->GetColor(), a));
        else if (auto* g = m.graphic.Get())
            g->SetColor(WithAlpha(g->GetColor(), a));
    }
    m_latestValue = m_value;
}

// ---- ColorGroup ----

void ColorGroup::Start() {
    Behaviour::Start();
    m_latestValue = m_value;
}

void ColorGroup::Update() {
    Behaviour::Update();
    if (SameColor(m_value, m_latestValue)) return;
    // Looked up on each change, so children added since the last one are coloured too, unlike the
    // alpha group's fixed list.
    for (auto* s : GetComponentsInChildren<Platform::SpriteRenderer>()) s->SetColor(m_value);
    for (auto* i : GetComponentsInChildren<Platform::Image>()) i->SetColor(m_value);
    m_latestValue = m_value;
}

// ---- RichTextAlphaAdapter ----

std::string RichTextAlphaAdapter::ConvertTo16(float alpha) {
    // Expects an alpha from 0 to 1. The product is truncated, and values up to 15 get a leading
    // zero: 0.05 gives 12, written 0c.
    int n = static_cast<int>(alpha * 255);
    char buf[16];
    std::snprintf(buf, sizeof buf, n <= 15 ? "0%x" : "%x", n);
    return buf;
}

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Matches an opening colour tag at `at`, case-insensitively: "<color=", an optional quote, "#",
// six hexadecimal digits (the head), two optional ones (the old alpha), an optional quote and
// ">" (the tail). Returns the match's end, or npos.
size_t ColorTagAt(const std::string& s, size_t at, size_t& headEnd, size_t& tailStart) {
    static const char* open = "<color=";
    size_t i = at;
    for (const char* p = open; *p; ++p, ++i)
        if (i >= s.size() || (s[i] | (*p == '<' || *p == '=' ? 0 : 0x20)) != *p) return std::string::npos;
    if (i < s.size() && s[i] == '"') ++i;
    if (i >= s.size() || s[i] != '#') return std::string::npos;
    ++i;
    for (int k = 0; k < 6; ++k, ++i)
        if (i >= s.size() || !IsHexDigit(s[i])) return std::string::npos;
    headEnd = i;
    auto tail = [&](size_t j) -> size_t {
        if (j < s.size() && s[j] == '"') ++j;
        return j < s.size() && s[j] == '>' ? j + 1 : std::string::npos;
    };
    // Two more digits when the tag still closes after them; otherwise none.
    if (i + 1 < s.size() && IsHexDigit(s[i]) && IsHexDigit(s[i + 1]))
        if (size_t end = tail(i + 2); end != std::string::npos) {
            tailStart = i + 2;
            return end;
        }
    tailStart = i;
    return tail(i);
}

}  // namespace

// Replaces an old alpha or adds one: at 0.5 both #FF0000 and #FF000080 become #FF00007f. Text that
// isn't a matching tag is copied unchanged, and a second pass at the same alpha changes nothing.
std::string RichTextAlphaAdapter::Rewrite(const std::string& text, float alpha) {
    const std::string digits = ConvertTo16(alpha);
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        size_t headEnd = 0, tailStart = 0;
        size_t end = text[i] == '<' ? ColorTagAt(text, i, headEnd, tailStart) : std::string::npos;
        if (end == std::string::npos) {
            out += text[i++];
            continue;
        }
        out.append(text, i, headEnd - i);
        out += digits;
        out.append(text, tailStart, end - tailStart);
        i = end;
    }
    return out;
}

void RichTextAlphaAdapter::Awake() {
    Behaviour::Awake();
    m_text = GetComponent<Platform::Text>();
}

void RichTextAlphaAdapter::Update() {
    Behaviour::Update();
    Platform::Text* t = m_text.Get();
    if (!t) return;  // always placed beside a UI text
    // The seen flag forces a first pass even if the text and colour happen to equal the fields'
    // initial values.
    if (m_seen && t->GetText() == m_value && SameColor(t->GetColor(), m_colorValue)) return;
    m_seen = true;
    // This is the text before rewriting. If the tags change, the next Update sees a difference and
    // runs once more; that pass yields the same text, and the comparison then settles.
    m_value = t->GetText();
    m_colorValue = t->GetColor();
    t->SetText(Rewrite(m_value, m_colorValue.a));
}

PLATFORM_REGISTER_COMPONENT(AlphaGroup)
PLATFORM_REGISTER_COMPONENT(ColorGroup)
PLATFORM_REGISTER_COMPONENT(RichTextAlphaAdapter)

}  // namespace Orvane
