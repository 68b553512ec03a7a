#pragma once

// Small free functions over scene objects, transforms, colours, texts, dates, lists and plain
// objects, reachable from everywhere without a qualifier.

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/RoutineManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/serial/FieldCopy.h"
#include "platform/serial/Json.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

// ---- scene objects and hierarchy ----

Platform::SceneObject* SetChild(Platform::Transform* parent, Platform::Transform* child, bool resetTransform);
inline Platform::SceneObject* AddChild(Platform::Transform* parent, Platform::Transform* child) {
    return SetChild(parent, child, true);
}
Platform::SceneObject* AddChild(Platform::Transform* parent, const Platform::SceneObject* templ);
inline Platform::SceneObject* AddChild(Platform::SceneObject* parent, const Platform::SceneObject* templ) {
    return AddChild(parent->GetTransform(), templ);
}
template <class T>
T* AddChild(Platform::Transform* parent, const T* templ) {
    T* copy = Platform::SceneObject::Instantiate(templ, parent, false);
    if (copy) copy->Owner()->SetLayer(parent->Owner()->Layer());
    return copy;
}
Platform::SceneObject* AddChild(const Platform::SceneObject* templ);
template <class T>
T* AddOrGetComponent(Platform::SceneObject* obj) {
    if (T* existing = obj->GetComponent<T>()) return existing;
    return obj->AddComponent<T>();
}
template <class T>
T* AddChild(const Platform::SceneObject* templ) {
    return AddOrGetComponent<T>(AddChild(templ));
}
Platform::SceneObject* AddEmptyChild(Platform::Transform* parent);
template <class T>
T* Instantiate(const T* obj) {
    if constexpr (std::is_same_v<T, Platform::SceneObject>)
        return Platform::SceneObject::Instantiate(obj, nullptr, true);
    else
        return Platform::SceneObject::Instantiate(obj, nullptr, true);
}

void Destroy(std::vector<Platform::SceneObject*>* list);
void Destroy(Platform::Component* component);
void Destroy(Platform::SceneObject* obj);
void DestroyChild(Platform::SceneObject* obj);
void DestroyAllChildren(Platform::Transform* transform);
// Set, but no longer live.
template <class T>
bool IsDestroyed(const Platform::Ref<T>& ref) {
    return ref.Raw() != nullptr && ref.Get() == nullptr;
}

void ChangeLayer(Platform::SceneObject* obj, int layer, bool includeInactiveChild = false);
void ChangeLayer(Platform::SceneObject* obj, const Platform::SceneObject* parent);

namespace extension_detail {
// A scroll view without a content transform: logged, and treated as one without cells.
void LogMissingContent(const char* member);
}  // namespace extension_detail

// One entry per direct child, in order: its first T, or null.
template <class T>
std::vector<T*> GetComponentsInFirstDepth(const Platform::Transform* transform) {
    std::vector<T*> out;
    for (Platform::Transform* child : transform->Children()) out.push_back(child->Owner()->GetComponent<T>());
    return out;
}

// Rebuilds the cells under `root`: destroys the old ones, waits until they are gone, makes
// `count` copies of the template and hands their first T to `onComplete`.
template <class T>
Platform::Routine RefreshList(Platform::Ref<Platform::Transform> root, const Platform::SceneObject* cellTemplate,
                              int count, std::function<void(std::vector<T*>)> onComplete) {
    DestroyAllChildren(root.Get());
    while (root && root->ChildCount() > 0) co_await Platform::NextFrame{};
    if (!root) co_return;
    std::vector<T*> cells;
    for (int i = 0; i < count; ++i) {
        Platform::SceneObject* copy = Platform::SceneObject::Instantiate(cellTemplate, root.Get(), false);
        cells.push_back(copy ? copy->GetComponent<T>() : nullptr);
    }
    if (!onComplete) throw std::invalid_argument("onComplete");
    onComplete(std::move(cells));
}
// The same, run on the routine manager.
template <class T>
Platform::RoutineHandle RefreshListOnManager(Platform::Transform* root, const Platform::SceneObject* cellTemplate,
                                             int count, std::function<void(std::vector<T*>)> onComplete) {
    return Orvane::RoutineManager::I()->Run(RefreshList<T>(root, cellTemplate, count, std::move(onComplete)));
}

// The cells of a layout group (its own children) and of a scroll view (its content's children).
template <class T>
std::vector<T*> GetList(const Platform::LayoutGroup* layoutGroup) {
    return GetComponentsInFirstDepth<T>(layoutGroup->GetTransform());
}
template <class T>
std::vector<T*> GetList(const Platform::ScrollRect* scrollView) {
    if (!scrollView->content) {
        extension_detail::LogMissingContent("GetList");
        return {};
    }
    return GetComponentsInFirstDepth<T>(scrollView->content.Get());
}
// Rebuilds the cells of a layout group on the routine manager.
template <class T>
Platform::RoutineHandle RefreshList(Platform::LayoutGroup* layoutGroup, const Platform::SceneObject* cellTemplate,
                                    int count, std::function<void(std::vector<T*>)> onComplete) {
    return RefreshListOnManager<T>(layoutGroup->GetTransform(), cellTemplate, count, std::move(onComplete));
}
// Rebuilds the cells of a scroll view's content as a routine of the scroll view, so it stops
// with it. A scroll view without content has no cells: the callback gets an empty list at once.
template <class T>
Platform::RoutineHandle RefreshList(Platform::ScrollRect* scrollView, const Platform::SceneObject* cellTemplate,
                                    int count, std::function<void(std::vector<T*>)> onComplete) {
    Platform::RectTransform* content = scrollView->content.Get();
    if (!content) {
        extension_detail::LogMissingContent("RefreshList");
        if (!onComplete) throw std::invalid_argument("onComplete");
        onComplete({});
        return {};
    }
    Platform::Ref<Platform::Transform> root(content);
    return scrollView->StartRoutine(RefreshList<T>(root, cellTemplate, count, std::move(onComplete)));
}

// ---- transform components ----

void SetPositionX(Platform::Transform* t, float x);
void SetPositionY(Platform::Transform* t, float y);
void SetPositionZ(Platform::Transform* t, float z);
void SetLocalPositionX(Platform::Transform* t, float x);
void SetLocalPositionY(Platform::Transform* t, float y);
void SetLocalPositionZ(Platform::Transform* t, float z);
void SetLocalRotationX(Platform::Transform* t, float x);
void SetLocalRotationY(Platform::Transform* t, float y);
void SetLocalRotationZ(Platform::Transform* t, float z);
void SetLocalScaleX(Platform::Transform* t, float x);
void SetLocalScaleY(Platform::Transform* t, float y);
void SetLocalScaleZ(Platform::Transform* t, float z);
void SetLocalScaleXY(Platform::SceneObject* obj, float scale);

// ---- colours ----

// "RRGGBB", each channel times 255 with the fraction dropped; no alpha.
std::string ToHex(const Platform::Color& color);

// Any graphic with a colour (UI image, sprite renderer): keeps red, green and blue. Nothing
// for a destroyed or missing graphic.
template <class G>
requires requires(G g) {
    g.Color();
    g.SetColor(Platform::Color{});
}
void SetAlpha(G* graphic, float alpha) {
    if (!Platform::IsLive(graphic)) return;
    Platform::Color c = graphic->Color();
    c.a = alpha;
    graphic->SetColor(c);
}

// ---- texts ----

std::string PadLeftWithZero(const std::string& s, int length);
std::string Right(const std::string& s, int length);
std::string ToTitleUpper(const std::string& s);
std::string ToTitleUpper(const std::string& s, char splitter);
std::string ToUnderscoreCase(const std::string& str);
std::string Join(const std::string& firstValue, const std::vector<std::string>& joinValues);
// Cuts a text to a display width: a UTF-16 unit below 256 counts 1, any other 2.
std::string SplitStringByWidth(const std::string& orignalString, int fixWidth, const std::string& endWith);

// ---- dates (seconds since 1970-01-01 00:00:00 UTC) ----

using DateTime = std::chrono::sys_seconds;
// Year 1, 1 January, 00:00:00.
DateTime MinDate();
// Parses the whole text against a pattern of yyyy, MM, dd, HH, mm, ss and literal characters.
DateTime ToDateTime(const std::string& s, const std::string& format);
bool IsInDateFormat(const std::string& s, const std::string& format);
// Full years from the birth date to today (the wall clock).
int GetAge(DateTime birthdate);
// Stores the date under `key` in the persistent preferences as one 32-bit integer: its whole
// seconds since 1970 (fraction dropped toward zero), exclusive-or the low 32 bits of `mask`.
// A date outside the 32-bit range of seconds (1901-12-13 to 2038-01-19) cannot be stored: it is
// logged as an error and the stored value is left as it was.
template <class Duration>
void SaveDateToPreferences(std::chrono::sys_time<Duration> date, const std::string& key, int64_t mask);
// Reads the date stored under `key` with the same mask (UTC); an absent key reads as 0, so it gives
// 1970-01-01 plus the mask's low 32 bits as signed seconds. The first argument is not used.
DateTime GetDateFromPreferences(DateTime date, const std::string& key, int64_t mask);

namespace extension_detail {
void SaveSecondsToPreferences(int64_t seconds, const std::string& key, int64_t mask);
}
template <class Duration>
void SaveDateToPreferences(std::chrono::sys_time<Duration> date, const std::string& key, int64_t mask) {
    // duration_cast drops the fraction toward zero, also before 1970.
    extension_detail::SaveSecondsToPreferences(
        std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), key, mask);
}

// ---- lists ----

template <class T, class P>
T Find(const std::vector<T>& self, P predicate) {
    for (const auto& e : self)
        if (predicate(e)) return e;
    return T{};
}
template <class T, class P>
std::vector<T> FindAll(const std::vector<T>& self, P predicate) {
    std::vector<T> out;
    for (const auto& e : self)
        if (predicate(e)) out.push_back(e);
    return out;
}
template <class T, class P>
bool Exists(const std::vector<T>& self, P predicate) {
    for (const auto& e : self)
        if (predicate(e)) return true;
    return false;
}
template <class T>
int IndexOf(const std::vector<T>& self, const T& item) {
    for (size_t i = 0; i < self.size(); ++i)
        if (self[i] == item) return static_cast<int>(i);
    return -1;
}
template <class T>
T CircularNext(const std::vector<T>& list, const T& now) {
    if (list.empty()) throw std::out_of_range("CircularNext of an empty list");
    int i = IndexOf(list, now);
    if (i < 0 || i + 1 >= static_cast<int>(list.size())) return list.front();
    return list[i + 1];
}
template <class T>
T CircularPrev(const std::vector<T>& list, const T& now) {
    if (list.empty()) throw std::out_of_range("CircularPrev of an empty list");
    int i = IndexOf(list, now);
    if (i <= 0) return list.back();
    return list[i - 1];
}
template <class T>
void Remove(std::vector<T>& list, const std::vector<T>& removeList) {
    for (const auto& r : removeList) {
        int i = IndexOf(list, r);
        if (i >= 0) list.erase(list.begin() + i);
    }
}
template <class T>
bool TryAdd(std::vector<T>& list, const T& item) {
    if (IndexOf(list, item) >= 0) return false;
    list.push_back(item);
    return true;
}
template <class T>
bool TryRemove(std::vector<T>& list, const T& item) {
    int i = IndexOf(list, item);
    if (i < 0) return false;
    list.erase(list.begin() + i);
    return true;
}
template <class T>
void Swap(std::vector<T>& list, int index1, int index2) {
    if (index1 == index2) return;
    std::swap(list.at(static_cast<size_t>(index1)), list.at(static_cast<size_t>(index2)));
}
// The element with the smallest key; ties keep the earlier one; the key is computed once per element.
template <class Seq, class K, class C>
auto FirstOrderElementOrDefault(const Seq& source, K keySelector, C comparer) {
    using T = std::decay_t<decltype(*std::begin(source))>;
    auto it = std::begin(source), end = std::end(source);
    if (it == end) return T{};
    T best = *it;
    auto bestKey = keySelector(best);
    for (++it; it != end; ++it) {
        auto key = keySelector(*it);
        if (comparer(bestKey, key) > 0) {
            best = *it;
            bestKey = key;
        }
    }
    return best;
}
template <class Seq, class K>
auto FirstOrderElementOrDefault(const Seq& source, K keySelector) {
    return FirstOrderElementOrDefault(source, keySelector,
                                      [](const auto& a, const auto& b) { return a < b ? -1 : (b < a ? 1 : 0); });
}
template <class F>
void Loop(int count, F action) {
    for (int i = 0; i < count; ++i) action(i);
}

// ---- plain objects ----

namespace extension_detail {

template <class F>
bool IsAbsent(const F& f) {
    if constexpr (Platform::IsRef<F>::value)
        return !f;
    else if constexpr (requires { f == nullptr; })
        return f == nullptr;
    else
        return false;
}

struct AbsentSkippingAssigner {
    const std::vector<void*>& fields;
    size_t index = 0;
    template <class F>
    void operator()(const char*, F& f) {
        const F& src = *static_cast<const F*>(fields[index++]);
        if (!IsAbsent(src)) Platform::detail::CopyField(f, src, {});
    }
};

}  // namespace extension_detail

// Copies the Reflect fields of T from source to target; absent values never overwrite.
template <class T>
void CopyProperties(T& target, const T& source) {
    Platform::detail::FieldCollector c;
    const_cast<T&>(source).Reflect(c);
    extension_detail::AbsentSkippingAssigner a{c.fields};
    target.Reflect(a);
}
// A UI rectangle takes the other's whole placement: local position, rotation and scale,
// anchors, pivot and size, told to the rectangle's listeners as a change.
void CopyProperties(Platform::RectTransform& target, const Platform::RectTransform& source);
template <class T>
T DeepClone(const T& a) {
    T copy{};
    Platform::CopyFields(a, copy);
    return copy;
}
template <class T>
T DeepJsonClone(const T& a) {
    T copy{};
    Platform::JsonUtility::FromJsonValue(Platform::JsonUtility::ToJsonValue(a), copy);
    return copy;
}

// Renders an object's fields as one line: "[Ns.Type: name=>value ,...]"; "(null)" for none.
struct ObjectHelper {
    template <class T>
    static std::string ToString(const T* obj) {
        if (!obj) return "(null)";
        std::string out = "[" + FullName(obj) + ": ";
        if constexpr (Platform::HasReflect<T>) {
            auto visit = [&out](const char* name, auto& f) { out += std::string(name) + "=>" + ValueText(f) + " ,"; };
            Visitor<decltype(visit)> v{visit};
            const_cast<T*>(obj)->Reflect(v);
        }
        return out + "]";
    }
    template <class T>
    static std::string PrintMeAll(const T* obj) {
        std::string s = ToString(obj);
        Platform::Log::Info(s);
        return s;
    }

private:
    template <class Fn>
    struct Visitor {
        Fn& fn;
        template <class F>
        void operator()(const char* name, F& f) {
            fn(name, f);
        }
    };
    template <class T>
    static std::string FullName(const T* obj) {
        if constexpr (std::is_polymorphic_v<T>)
            return Platform::DottedName(typeid(*obj));
        else
            return Platform::TypeFullName<T>();
    }
    template <class F>
    static std::string ValueText(const F& f) {
        if constexpr (Platform::IsRef<F>::value) {
            return f ? f->ToString() : std::string();
        } else if constexpr (requires { Platform::JsonUtility::ToJsonValue(f); }) {
            return Platform::JsonUtility::ToJsonValue(f).dump();
        } else {
            return std::string();
        }
    }
};

template <class T>
std::string DebugDump(const T* obj) {
    return ObjectHelper::PrintMeAll(obj);
}
