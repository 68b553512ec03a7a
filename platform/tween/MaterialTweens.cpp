/*
 * Builds tweens that read and write a material's properties through getter and setter lambdas.
 * Each function supplies its pair to Make, which checks the material and ties the tween to its
 * life.
 */
#include "platform/tween/MaterialTweens.h"

namespace Platform {

namespace {
template <class T>
std::shared_ptr<Tweener<T>> Make(Material* m, std::function<T()> get, std::function<void(const T&)> set, T end,
                                 float duration) {
    if (!IsLive(m)) return nullptr;
    auto t = Tweener<T>::Create(std::move(get), std::move(set), end, duration);
    // The lambdas hold a bare pointer. The Trackable overload records the material's life, which
    // Tween::CheckLink tests before a move.
    t->SetTarget(static_cast<const Trackable*>(m));
    return t;
}
}  // namespace

std::shared_ptr<Tweener<float>> DOFloat(Material* m, float end, const std::string& property, float d) {
    return Make<float>(
        m, [m, property] { return m->GetFloat(property); }, [m, property](const float& v) { m->SetFloat(property, v); },
        end, d);
}

std::shared_ptr<Tweener<Color>> DOColor(Material* m, Color end, const std::string& property, float d) {
    return Make<Color>(
        m, [m, property] { return m->GetColor(property); }, [m, property](const Color& c) { m->SetColor(property, c); },
        end, d);
}

std::shared_ptr<Tweener<Color>> DOColor(Material* m, Color end, float d) {
    return Make<Color>(
        m, [m] { return m->color(); }, [m](const Color& c) { m->SetColor(c); }, end, d);
}

std::shared_ptr<Tweener<float>> DOFade(Material* m, float end, float d) {
    // Reads the colour anew on each write, so changes others make to red, green and blue during
    // the fade are kept.
    return Make<float>(
        m, [m] { return m->color().a; }, [m](const float& a) { m->SetColor(m->color().WithAlpha(a)); }, end, d);
}

}  // namespace Platform
