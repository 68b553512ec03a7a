/*
 * Builds tweens that animate one property of a UI element or sprite renderer. Each function passes
 * a getter, a setter, the end value and the duration to Make, which checks the element and ties
 * the tween to it. The overloads differ only in the element type and the property they reach.
 */
#include "platform/ui/UITweens.h"

namespace Platform {

namespace {
// Callers name T explicitly, which lets their lambdas convert to the std::function parameters; O
// is deduced from the pointer.
template <class T, class O>
std::shared_ptr<Tweener<T>> Make(O* obj, std::function<T()> get, std::function<void(const T&)> set, T end,
                                 float duration) {
    if (!IsLive(obj)) return nullptr;
    auto t = Tweener<T>::Create(std::move(get), std::move(set), end, duration);
    // The getter and setter hold a raw pointer to obj, so the tween must know its target to end
    // with it.
    t->SetTarget(static_cast<const Trackable*>(obj));
    return t;
}
}  // namespace

std::shared_ptr<Tweener<float>> DOFade(CanvasGroup* g, float end, float d) {
    return Make<float>(
        g, [g] { return g->Alpha(); }, [g](const float& a) { g->SetAlpha(a); }, end, d);
}
std::shared_ptr<Tweener<float>> DOFade(Graphic* g, float end, float d) {
    // Reads the colour afresh at each step and replaces only the alpha, so a change of red, green
    // or blue made meanwhile survives.
    return Make<float>(
        g, [g] { return g->GetColor().a; }, [g](const float& a) { g->SetColor(g->GetColor().WithAlpha(a)); }, end, d);
}
std::shared_ptr<Tweener<Color>> DOColor(Graphic* g, Color end, float d) {
    // Writes the whole colour, alpha included, so it competes with a DOFade running on the same
    // graphic.
    return Make<Color>(
        g, [g] { return g->GetColor(); }, [g](const Color& c) { g->SetColor(c); }, end, d);
}
std::shared_ptr<Tweener<float>> DOFade(SpriteRenderer* r, float end, float d) {
    return Make<float>(
        r, [r] { return r->GetColor().a; }, [r](const float& a) { r->SetColor(r->GetColor().WithAlpha(a)); }, end, d);
}
std::shared_ptr<Tweener<Color>> DOColor(SpriteRenderer* r, Color end, float d) {
    return Make<Color>(
        r, [r] { return r->GetColor(); }, [r](const Color& c) { r->SetColor(c); }, end, d);
}
std::shared_ptr<Tweener<float>> DOFillAmount(Image* i, float end, float d) {
    return Make<float>(
        i, [i] { return i->FillAmount(); }, [i](const float& f) { i->SetFillAmount(f); }, end, d);
}
std::shared_ptr<Tweener<Vector2>> DOAnchorPos(RectTransform* rt, Vector2 end, float d) {
    return Make<Vector2>(
        rt, [rt] { return rt->AnchoredPosition(); }, [rt](const Vector2& v) { rt->SetAnchoredPosition(v); }, end, d);
}
std::shared_ptr<Tweener<Vector2>> DOSizeDelta(RectTransform* rt, Vector2 end, float d) {
    return Make<Vector2>(
        rt, [rt] { return rt->SizeDelta(); }, [rt](const Vector2& v) { rt->SetSizeDelta(v); }, end, d);
}

}  // namespace Platform
