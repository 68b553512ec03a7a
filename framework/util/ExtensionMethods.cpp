/*
 * Attaches, destroys and relayers scene objects, sets single transform components, and converts
 * text, colours and dates. The functions keep no state of their own: they change the objects
 * handed to them or return a new value, and the date storage pair works through the platform's
 * preferences. Attaching under a parent also hands the parent's layer to the new child, while the
 * layer walk covers a whole subtree. Text is held as UTF-8 but measured in UTF-16 units where a
 * length matters. Date parsing and the format check share one parser, and a stored date reads back
 * correctly when saving and loading use the same mask.
 */
#include "framework/util/ExtensionMethods.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/core/Time.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "platform/text/Utf16.h"

using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

// Both transforms must be non-null. Without resetTransform the local position, rotation and scale
// are not written here; with it the child ends at the parent's origin, unrotated and at scale 1.
SceneObject* SetChild(Transform* parent, Transform* child, bool resetTransform) {
    child->SetParent(parent, false);
    if (resetTransform) {
        child->SetLocalPosition(Vector3(0, 0, 0));
        child->SetLocalRotation(Platform::Quaternion::Identity());
        child->SetLocalScale(Vector3(1, 1, 1));
    }
    // The layer goes to the child object itself; its descendants keep theirs. Use ChangeLayer when
    // a whole subtree has to follow.
    child->Owner()->SetLayer(parent->Owner()->Layer());
    return child->Owner();
}

SceneObject* AddChild(Transform* parent, const SceneObject* templ) {
    SceneObject* copy = SceneObject::Instantiate(templ, parent, false);
    // A failed instantiation is passed on as null, so callers have to check the result.
    if (copy) copy->SetLayer(parent->Owner()->Layer());
    return copy;
}

// With no parent there is no layer to take over, so none is set here.
SceneObject* AddChild(const SceneObject* templ) { return SceneObject::Instantiate(templ, nullptr, true); }

SceneObject* AddEmptyChild(Transform* parent) {
    SceneObject* obj = SceneObject::Create();
    obj->GetTransform()->SetParent(parent, false);
    obj->SetLayer(parent->Owner()->Layer());
    return obj;
}

// A null list is accepted. Clearing it afterwards keeps the caller from holding pointers to
// destroyed objects; the vector itself stays with the caller.
void Destroy(std::vector<SceneObject*>* list) {
    if (!list) return;
    for (SceneObject* o : *list) Platform::Object::Destroy(o);
    list->clear();
}

// Takes the whole owning object down, not just the component.
void Destroy(Platform::Component* component) { Platform::Object::Destroy(component->Owner()); }

void Destroy(SceneObject* obj) { Platform::Object::Destroy(obj); }

void DestroyChild(SceneObject* obj) {
    // Iterates over a local copy of the child list, so the loop does not depend on how destruction
    // changes the hierarchy.
    std::vector<Transform*> children = obj->GetTransform()->Children();
    for (Transform* c : children) Platform::Object::Destroy(c->Owner());
}

void DestroyAllChildren(Transform* transform) {
    if (!Platform::IsLive(transform)) return;
    std::vector<Transform*> children = transform->Children();
    // Children already marked for destruction are skipped, so calling this again while they are
    // still attached does not request it twice. RefreshList relies on this function and then
    // waits, frame by frame, until the child count reaches zero.
    for (Transform* c : children)
        if (Platform::IsLive(c) && Platform::IsLive(c->Owner()) && !c->Owner()->IsDestroyRequested())
            Platform::Object::Destroy(c->Owner());
}

namespace {

void ChangeLayerRec(SceneObject* obj, int layer, bool includeInactive) {
    // An inactive object ends the walk for its whole branch. If the starting object is inactive
    // and includeInactive is false, nothing changes.
    if (!includeInactive && !obj->ActiveInHierarchy()) return;
    obj->SetLayer(layer);
    for (Transform* c : obj->GetTransform()->Children()) ChangeLayerRec(c->Owner(), layer, includeInactive);
}

}  // namespace

void ChangeLayer(SceneObject* obj, int layer, bool includeInactiveChild) {
    ChangeLayerRec(obj, layer, includeInactiveChild);
}

// Copies the layer number from parent without reparenting obj, and leaves inactive branches as
// they are.
void ChangeLayer(SceneObject* obj, const SceneObject* parent) { ChangeLayerRec(obj, parent->Layer(), false); }

// ---- transforms ----

namespace {
// `v` with one component (0 x, 1 y, 2 z) replaced.
Vector3 WithAxis(Vector3 v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    // v is a by-value copy, so the setters below must write the result back: each reads the full
    // vector, replaces one component and stores it again.
    return v;
}
}  // namespace

void SetPositionX(Transform* t, float x) { t->SetPosition(WithAxis(t->Position(), 0, x)); }
void SetPositionY(Transform* t, float y) { t->SetPosition(WithAxis(t->Position(), 1, y)); }
void SetPositionZ(Transform* t, float z) { t->SetPosition(WithAxis(t->Position(), 2, z)); }
void SetLocalPositionX(Transform* t, float x) { t->SetLocalPosition(WithAxis(t->LocalPosition(), 0, x)); }
void SetLocalPositionY(Transform* t, float y) { t->SetLocalPosition(WithAxis(t->LocalPosition(), 1, y)); }
void SetLocalPositionZ(Transform* t, float z) { t->SetLocalPosition(WithAxis(t->LocalPosition(), 2, z)); }
// The three rotation setters go through Euler angles, reading all three and writing all three
// back, rather than editing quaternion components.
void SetLocalRotationX(Transform* t, float x) { t->SetLocalEulerAngles(WithAxis(t->LocalEulerAngles(), 0, x)); }
void SetLocalRotationY(Transform* t, float y) { t->SetLocalEulerAngles(WithAxis(t->LocalEulerAngles(), 1, y)); }
void SetLocalRotationZ(Transform* t, float z) { t->SetLocalEulerAngles(WithAxis(t->LocalEulerAngles(), 2, z)); }
void SetLocalScaleX(Transform* t, float x) { t->SetLocalScale(WithAxis(t->LocalScale(), 0, x)); }
void SetLocalScaleY(Transform* t, float y) { t->SetLocalScale(WithAxis(t->LocalScale(), 1, y)); }
void SetLocalScaleZ(Transform* t, float z) { t->SetLocalScale(WithAxis(t->LocalScale(), 2, z)); }
void SetLocalScaleXY(SceneObject* obj, float scale) {
    Vector3 s = obj->GetTransform()->LocalScale();
    obj->GetTransform()->SetLocalScale(Vector3(scale, scale, s.z));
}

// ---- colours ----

std::string ToHex(const Platform::Color& color) {
    auto channel = [](float c) {
        // The cast drops the fraction, so 0.5 gives 127.5, then 127, then "7F". Clamping comes
        // after it: 1.2 gives 306 and ends as 255. This keeps each channel to two digits, so six
        // digits and the terminator fit in buf.
        int v = static_cast<int>(c * 255.0f);
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return buf;
}

// ---- texts ----

// Lengths count UTF-16 code units, as the engine's strings do.
std::string PadLeftWithZero(const std::string& s, int length) {
    // A negative length throws here, whereas Right treats it as 0.
    if (length < 0) throw std::out_of_range("length");
    const size_t want = static_cast<size_t>(length);
    const size_t units = Platform::Utf16::Length(s);
    if (units < want) return std::string(want - units, '0') + s;
    // A text longer than length loses its leading units: "12345" with length 3 gives "345", while
    // "7" gives "007". The result therefore has exactly length units.
    return Platform::Utf16::Substring(s, units - want);
}

std::string Right(const std::string& s, int length) {
    if (length < 0) length = 0;
    const size_t units = Platform::Utf16::Length(s);
    if (static_cast<size_t>(length) >= units) return s;
    return Platform::Utf16::Substring(s, units - static_cast<size_t>(length));
}

namespace {

// Changes ASCII letters only and ignores the locale. Bytes of multi-byte UTF-8 characters fall
// outside a to z, so they pass through intact.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string ToTitleUpper(const std::string& s) {
    std::string out = s;
    // An empty text and a single unit end here. One unit can take several bytes, which is why the
    // loop visits them all.
    if (Platform::Utf16::Length(out) < 2) {
        for (char& c : out) c = Upper(c);
        return out;
    }
    out[0] = Upper(out[0]);
    return out;
}

// The splitters are dropped and the rest of each part keeps its case: "ab_cD" split at '_' gives
// "AbCD".
std::string ToTitleUpper(const std::string& s, char splitter) {
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(splitter, start);
        std::string part = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!part.empty()) part[0] = Upper(part[0]);  // an empty part adds nothing
        out += part;
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

std::string ToUnderscoreCase(const std::string& str) {
    std::string out;
    for (size_t i = 0; i < str.size(); ++i) {
        char c = str[i];
        // An underscore goes in where a capital follows a lower-case letter or a digit, so runs of
        // capitals stay together: "maxHP2Count" becomes "max_hp2_count". Lowering waits until the
        // end because this test needs the original case.
        if (c >= 'A' && c <= 'Z' && i > 0) {
            char p = str[i - 1];
            if ((p >= 'a' && p <= 'z') || (p >= '0' && p <= '9')) out.push_back('_');
        }
        out.push_back(c);
    }
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Nothing is put between the values: "a" with "b" and "c" gives "abc".
std::string Join(const std::string& firstValue, const std::vector<std::string>& joinValues) {
    std::string out = firstValue;
    for (const auto& v : joinValues) out += v;
    return out;
}

std::string SplitStringByWidth(const std::string& orignalString, int fixWidth, const std::string& endWith) {
    // Code units as the platform's converters count them (malformed bytes read as U+FFFD).
    std::u16string units = Platform::Utf16::FromUtf8(orignalString);
    std::vector<uint8_t> bytes;
    for (char16_t u : units) {
        // Low byte first, then high byte: even indexes hold low bytes and odd indexes high ones,
        // which the width count below depends on.
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    const int byteCount = static_cast<int>(bytes.size());
    if (byteCount < fixWidth) return orignalString;
    int sum = 0, n = 0;
    if (fixWidth > 0) {
        for (int i = 0; i < byteCount; ++i) {
            // A low byte counts 1 even when it is zero, and a high byte counts 1 when non-zero.
            // That makes units below 256 one wide and others two.
            if (i % 2 == 0 || bytes[static_cast<size_t>(i)] != 0) ++sum;
            n = i + 1;
            if (sum >= fixWidth) break;
        }
    }
    // An odd n means the width was used up on a low byte. A non-zero high byte next means half a
    // wide unit fitted, so the unit is dropped; a zero one is taken in to complete a narrow unit.
    // For "a" followed by U+4E2D, width 2 stops at n = 3 and falls back to 2, keeping "a"; width 3
    // reaches n = 4 and keeps both.
    if (n % 2 == 1) {
        if (n < byteCount && bytes[static_cast<size_t>(n)] != 0)
            --n;
        else
            ++n;
    }
    std::u16string kept = units.substr(0, static_cast<size_t>(n / 2));
    std::string out = Platform::Utf16::ToUtf8(kept);
    if (byteCount > fixWidth) out += endWith;
    return out;
}

// ---- dates ----

DateTime MinDate() {
    using namespace std::chrono;
    return sys_days{year{1} / January / 1};
}

namespace {

// Walks text and pattern with two cursors, si and fi, and writes out only on success.
bool ParseDate(const std::string& s, const std::string& format, DateTime& out) {
    using namespace std::chrono;
    // Parts the pattern does not mention keep these defaults, so "2024-05" against "yyyy-MM" gives
    // 1 May 2024 at midnight.
    int y = 1, mo = 1, d = 1, h = 0, mi = 0, se = 0;
    size_t si = 0, fi = 0;
    auto digits = [&](int count, int& value) {
        // Each field needs its exact number of digits: "5" does not match "MM", but "05" does.
        if (si + static_cast<size_t>(count) > s.size()) return false;
        value = 0;
        for (int k = 0; k < count; ++k) {
            char c = s[si++];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    while (fi < format.size()) {
        auto starts = [&](const char* token) {
            return format.compare(fi, std::char_traits<char>::length(token), token) == 0;
        };
        bool ok = true;
        if (starts("yyyy"))
            ok = digits(4, y), fi += 4;
        else if (starts("MM"))
            ok = digits(2, mo), fi += 2;
        else if (starts("dd"))
            ok = digits(2, d), fi += 2;
        else if (starts("HH"))
            ok = digits(2, h), fi += 2;
        else if (starts("mm"))
            ok = digits(2, mi), fi += 2;
        else if (starts("ss"))
            ok = digits(2, se), fi += 2;
        else {
            // Anything that is not a token, including a lone "M", must match the text literally.
            // Tokens are case-sensitive, which separates month MM from minute mm.
            ok = si < s.size() && s[si] == format[fi];
            ++si, ++fi;
        }
        if (!ok) return false;
    }
    // Leftover text fails the match.
    if (si != s.size()) return false;
    // The calendar check rejects days that do not exist, such as 2023-02-29. The time needs upper
    // limits only, since the digit reader cannot yield negatives.
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return false;
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{se};
    return true;
}

}  // namespace

// A failed parse gives MinDate, which a valid text for that same day also gives. Call
// IsInDateFormat to tell the two apart.
DateTime ToDateTime(const std::string& s, const std::string& format) {
    DateTime out;
    return ParseDate(s, format, out) ? out : MinDate();
}

bool IsInDateFormat(const std::string& s, const std::string& format) {
    DateTime out;
    return ParseDate(s, format, out);
}

namespace {

// The low 32 bits of a mask, as the signed integer that is stored.
int32_t LowBits(int64_t mask) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(mask))); }

}  // namespace

void extension_detail::SaveSecondsToPreferences(int64_t seconds, const std::string& key, int64_t mask) {
    if (seconds < INT32_MIN || seconds > INT32_MAX) {
        // A wrapped value would read back as another date.
        Platform::Log::Error(
            "[ExtensionMethods] - SaveDateToPreferences: date out of the 32-bit range of seconds, "
            "not stored under " +
            key);
        return;
    }
    // Exclusive-or with the same mask undoes itself: 5 seconds with mask 3 is stored as 6, and 6
    // with mask 3 reads back as 5.
    Platform::Preferences::SetInt(key, static_cast<int32_t>(seconds) ^ LowBits(mask));
}

DateTime GetDateFromPreferences(DateTime, const std::string& key, int64_t mask) {
    // A different mask is not detected; it simply produces another date.
    int32_t seconds = static_cast<int32_t>(Platform::Preferences::GetInt(key, 0)) ^ LowBits(mask);
    return DateTime{std::chrono::seconds{seconds}};
}

void extension_detail::LogMissingContent(const char* member) {
    Platform::Log::Error(std::string("[ExtensionMethods] - ") + member + ": the scroll view has no content");
}

int GetAge(DateTime birthdate) {
    using namespace std::chrono;
    // Today's local date, from the platform's wall clock.
    std::time_t now = static_cast<std::time_t>(Platform::Time::WallClockMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    year_month_day today{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                         day{static_cast<unsigned>(local.tm_mday)}};
    year_month_day birth{floor<days>(birthdate)};
    // The year difference is the age if this year's birthday has been reached, and is corrected
    // below. For a birth on 2000-06-15 and today 2024-06-14 it is 24; moving today back gives
    // 2000-06-14, before the birth, so the result is 23. A birth date in the future gives a
    // negative age or, within the current year, -1.
    int age = static_cast<int>(today.year()) - static_cast<int>(birth.year());
    // Today's date (midnight) moved back by `age` years.
    year_month_day back{today.year() - years{age}, today.month(), today.day()};
    // Only 29 February can become invalid when the year changes; it then counts as the 28th.
    if (!back.ok()) back = year_month_day{back.year(), back.month(), day{28}};
    if (birthdate > DateTime{sys_days{back}}) --age;
    return age;
}

// Being a non-template overload, this is chosen over the generic field copy when both arguments
// are RectTransforms.
void CopyProperties(Platform::RectTransform& target, const Platform::RectTransform& source) {
    // The rectangle first (each setter tells the listeners), then the local placement, which
    // the pivot change may have moved.
    target.SetAnchorMin(source.AnchorMin());
    target.SetAnchorMax(source.AnchorMax());
    target.SetPivot(source.Pivot());
    target.SetSizeDelta(source.SizeDelta());
    target.SetLocalPosition(source.LocalPosition());
    target.SetLocalRotation(source.LocalRotation());
    target.SetLocalScale(source.LocalScale());
}
