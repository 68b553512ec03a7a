#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/core/TypeName.h"
#include "platform/log/Log.h"
#include "platform/serial/Reflect.h"

namespace Platform {

// Ordered, so records are written with their fields in declaration order.
using Json = nlohmann::ordered_json;

// Resolves object references of authored trees: a reference field holds the path of its
// target inside the tree ("Panel/Button", or "Panel/Button:TypeName" for a component).
struct JsonReadContext {
    // Called after the whole tree is built: the object at a path, and the parts (components)
    // of an object, among which a reference to a component is looked up by type.
    std::function<Object*(const std::string& path)> resolve;
    std::function<std::vector<Object*>(Object*)> partsOf;
    std::vector<std::function<void()>> fixups;
    std::string where;       // for log lines: the file being read
    std::string objectPath;  // for log lines: the object of the tree being read, if any
    // Authored content names only fields its records have: a key that none has is logged.
    bool reportUnknownFields = true;

    void RunFixups() {
        auto list = std::move(fixups);
        fixups.clear();
        for (auto& f : list) f();
    }
};

struct JsonWriteContext {
    std::function<std::string(const Object*)> pathOf;
};

// Loads the asset at a resource path for a field that holds a shared asset; defined beside
// Resources (platform/resources/Resources.h), which every asset type's header includes.
template <class T>
std::shared_ptr<T> LoadAssetForJson(const std::string& path);

namespace json_detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
struct IsIntMap : std::false_type {};
template <class K, class V, class C, class A>
requires std::is_integral_v<K>
struct IsIntMap<std::map<K, V, C, A>> : std::true_type {
};

// " in FILE, object 'PATH'" for log lines.
inline std::string Where(const JsonReadContext* ctx) {
    if (!ctx) return {};
    std::string out = ctx->where.empty() ? "" : " in " + ctx->where;
    if (!ctx->objectPath.empty()) out += ", object '" + ctx->objectPath + "'";
    return out;
}

inline void Mismatch(const char* field, const char* expected, JsonReadContext* ctx) {
    Log::Warning(std::string("[Json] field '") + field + "'" + Where(ctx) + ": expected " + expected +
                 ", value ignored");
}

struct NameCollector {
    std::vector<std::string_view> names;
    template <class F>
    void operator()(const char* name, F&) {
        names.emplace_back(name);
    }
};

// Logs each key of `in` that is no field of T (keys starting with '$' carry type names).
template <class T>
void ReportUnknownFields(const Json& in, T& value, JsonReadContext* ctx,
                         std::initializer_list<std::string_view> allowed = {}) {
    if (!ctx || !ctx->reportUnknownFields || !in.is_object()) return;
    NameCollector c;
    value.Reflect(c);
    for (auto it = in.begin(); it != in.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '$') continue;
        bool known = false;
        for (std::string_view n : c.names) known = known || n == key;
        for (std::string_view n : allowed) known = known || n == key;
        if (!known) Log::Warning("[Json] unknown field '" + key + "'" + Where(ctx) + "; ignored");
    }
}

// Reads an authored call's argument as the kind its operation takes; false when it is not one.
inline bool ReadArgument(const Json* in, ArgumentKind kind, AuthoredArgument& out, JsonReadContext* ctx) {
    out = AuthoredArgument{};
    out.kind = kind;
    bool absent = !in || in->is_null();
    switch (kind) {
        case ArgumentKind::None:
            return absent;
        case ArgumentKind::Bool:
            if (absent || !in->is_boolean()) return false;
            out.boolValue = in->get<bool>();
            return true;
        case ArgumentKind::Int: {
            if (absent || !(in->is_number_integer() || in->is_number_unsigned())) return false;
            if (in->is_number_unsigned()
                    ? in->get<unsigned long long>() > 2147483647ull
                    : (in->get<long long>() < -2147483648ll || in->get<long long>() > 2147483647ll))
                return false;
            out.intValue = static_cast<int>(in->get<long long>());
            return true;
        }
        case ArgumentKind::Float:
            if (absent || !in->is_number() || !(std::fabs(in->get<double>()) <= 3.4028234663852886e38)) return false;
            out.floatValue = static_cast<float>(in->get<double>());
            return true;
        case ArgumentKind::String:
            if (absent || !in->is_string()) return false;
            out.stringValue = in->get<std::string>();
            return true;
        case ArgumentKind::Object: {
            if (absent) return true;  // no object
            if (!in->is_string()) return false;
            Object* o = ctx && ctx->resolve ? ctx->resolve(in->get<std::string>()) : nullptr;
            if (!o) return false;
            out.objectValue = Ref<Object>(o);
            return true;
        }
    }
    return false;
}

template <class T>
void Write(Json& out, const T& value, const JsonWriteContext* ctx);
template <class T>
void Read(const Json& in, T& value, const char* field, JsonReadContext* ctx);

// An authored event: a list of {"target": path, "operation": name, "argument": value}. Targets
// and operations resolve once the whole tree stands; an entry that names no object, no
// operation of it, or an argument of the wrong kind is logged and left out.
template <class E>
void ReadEvent(const Json& in, E& value, const char* field, JsonReadContext* ctx) {
    if (in.is_null()) {
        value.SetAuthoredCalls({});
        return;
    }
    if (!in.is_array()) {
        Mismatch(field, "a list of calls", ctx);
        return;
    }
    struct Pending {
        AuthoredCall call;
        Json argument;
        bool hasArgument = false;
    };
    auto pending = std::make_shared<std::vector<Pending>>();
    std::string where = Where(ctx);
    for (const Json& e : in) {
        auto target = e.is_object() ? e.find("target") : e.end();
        auto operation = e.is_object() ? e.find("operation") : e.end();
        if (!e.is_object() || target == e.end() || !target->is_string() || operation == e.end() ||
            !operation->is_string()) {
            Log::Warning(std::string("[Json] event '") + field + "'" + where +
                         ": an entry is not {\"target\", \"operation\"}; entry skipped");
            continue;
        }
        if (ctx && ctx->reportUnknownFields)
            for (auto it = e.begin(); it != e.end(); ++it)
                if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                    Log::Warning(std::string("[Json] event '") + field + "'" + where + ": unknown entry field '" +
                                 it.key() + "'; ignored");
        Pending p;
        p.call.target = target->get<std::string>();
        p.call.operation = operation->get<std::string>();
        if (auto a = e.find("argument"); a != e.end()) {
            p.argument = *a;
            p.hasArgument = true;
        }
        pending->push_back(std::move(p));
    }
    if (!ctx) return;  // targets resolve only inside an authored tree
    E* slot = &value;
    JsonReadContext* c = ctx;
    std::string name = field;
    ctx->fixups.push_back([slot, c, pending, name, where] {
        std::vector<AuthoredCall> calls;
        for (Pending& p : *pending) {
            auto skip = [&](const std::string& why) {
                Log::Warning("[Json] event '" + name + "'" + where + ": " + why + "; entry skipped");
            };
            Object* o = c->resolve ? c->resolve(p.call.target) : nullptr;
            if (!o) {
                skip("no object at '" + p.call.target + "'");
                continue;
            }
            Object* owner = nullptr;
            auto op = FindBoundOperation(o, p.call.operation, &owner);
            if (!op) {
                skip("'" + p.call.target + "' has no operation '" + p.call.operation + "'");
                continue;
            }
            if (!ReadArgument(p.hasArgument ? &p.argument : nullptr, op->argument, p.call.argument, c)) {
                skip("operation '" + p.call.operation + "' of '" + p.call.target + "' takes " +
                     ArgumentKindName(op->argument) + ", not " + (p.hasArgument ? p.argument.dump() : "nothing"));
                continue;
            }
            p.call.resolved = Ref<Object>(owner);
            p.call.op = op;
            calls.push_back(std::move(p.call));
        }
        slot->SetAuthoredCalls(std::move(calls));
    });
}

struct WriteVisitor {
    Json& out;
    const JsonWriteContext* ctx;
    template <class F>
    void operator()(const char* name, F& f) {
        Write(out[name], f, ctx);
    }
};

struct ReadVisitor {
    const Json& in;
    JsonReadContext* ctx;
    template <class F>
    void operator()(const char* name, F& f) {
        auto it = in.find(name);
        if (it == in.end()) return;  // missing fields keep their defaults
        Read(*it, f, name, ctx);
    }
};

// A float written as the shortest decimal that reads back to it ("0.1", not "0.10000000149011612"),
// as the engine writes single-precision fields.
inline double ShortestFloat(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

template <class T>
void Write(Json& out, const T& value, const JsonWriteContext* ctx) {
    if constexpr (std::is_same_v<T, float>) {
        out = ShortestFloat(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsVector<T>::value) {
        out = Json::array();
        for (const auto& e : value) {
            Json item;
            Write(item, e, ctx);
            out.push_back(std::move(item));
        }
    } else if constexpr (IsStringMap<T>::value) {
        out = Json::object();
        for (const auto& [k, v] : value) Write(out[k], v, ctx);
    } else if constexpr (IsIntMap<T>::value) {
        // JSON keys are strings: the integer's decimal digits.
        out = Json::object();
        for (const auto& [k, v] : value) Write(out[std::to_string(k)], v, ctx);
    } else if constexpr (IsEvent<T>::value) {
        auto pathOf = [ctx](const Object* o) { return ctx && ctx->pathOf ? ctx->pathOf(o) : o->Name(); };
        out = Json::array();
        for (const AuthoredCall& c : value.AuthoredCalls()) {
            Json e = Json::object();
            const Object* target = c.resolved.Get();
            e["target"] = target && ctx && ctx->pathOf ? ctx->pathOf(target) : c.target;
            e["operation"] = c.operation;
            const AuthoredArgument& a = c.argument;
            switch (a.kind) {
                case ArgumentKind::None:
                    break;
                case ArgumentKind::Bool:
                    e["argument"] = a.boolValue;
                    break;
                case ArgumentKind::Int:
                    e["argument"] = a.intValue;
                    break;
                case ArgumentKind::Float:
                    e["argument"] = ShortestFloat(a.floatValue);
                    break;
                case ArgumentKind::String:
                    e["argument"] = a.stringValue;
                    break;
                case ArgumentKind::Object:
                    if (const Object* o = a.objectValue.Get())
                        e["argument"] = pathOf(o);
                    else
                        e["argument"] = nullptr;
                    break;
            }
            out.push_back(std::move(e));
        }
    } else if constexpr (IsRef<T>::value) {
        const Object* target = value.Get();
        if (!target) {
            out = nullptr;
        } else {
            out = ctx && ctx->pathOf ? ctx->pathOf(target) : target->Name();
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        // A shared asset: its fields inline when it has any, else its name.
        using Target = typename T::element_type;
        if (!value) {
            out = nullptr;
        } else if constexpr (HasReflect<Target>) {
            Write(out, *value, ctx);
        } else if constexpr (std::is_base_of_v<Object, Target>) {
            out = value->Name();
        } else {
            out = nullptr;
        }
    } else if constexpr (HasReflect<T>) {
        out = Json::object();
        WriteVisitor v{out, ctx};
        const_cast<T&>(value).Reflect(v);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be written as JSON");
    }
}

// A JSON number into an integer of type I; false when it does not fit (a number too large for
// its field is refused, never wrapped or cast with undefined behaviour). Fractions are cut.
template <class I>
bool ReadInteger(const Json& in, I& out) {
    using L = std::numeric_limits<I>;
    if (in.is_number_unsigned()) {
        unsigned long long u = in.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(L::max())) return false;
        out = static_cast<I>(u);
        return true;
    }
    if (in.is_number_integer()) {
        long long v = in.get<long long>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0 || static_cast<unsigned long long>(v) > static_cast<unsigned long long>(L::max())) return false;
        } else {
            if (v < static_cast<long long>(L::min()) || v > static_cast<long long>(L::max())) return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    double d = std::trunc(in.get<double>());
    // The bounds are zero or powers of two, exact as doubles; NaN fails both.
    if (!(d >= static_cast<double>(L::min()) && d < std::ldexp(1.0, L::digits))) return false;
    out = static_cast<I>(d);
    return true;
}

template <class T>
void Read(const Json& in, T& value, const char* field, JsonReadContext* ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (in.is_boolean())
            value = in.get<bool>();
        else if (in.is_number_integer())
            value = in.get<long long>() != 0;
        else
            Mismatch(field, "a boolean", ctx);
    } else if constexpr (std::is_integral_v<T>) {
        if (in.is_number()) {
            if (!ReadInteger(in, value)) Mismatch(field, "an integer in range", ctx);
        } else if (in.is_boolean()) {
            value = in.get<bool>() ? 1 : 0;
        } else {
            Mismatch(field, "an integer", ctx);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number())
            Mismatch(field, "a number", ctx);
        else if (double d = in.get<double>(); std::isfinite(d) && std::fabs(d) > std::numeric_limits<T>::max())
            Mismatch(field, "a number in range", ctx);
        else
            value = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_string())
            value = in.get<std::string>();
        else if (in.is_null())
            value.clear();
        else
            Mismatch(field, "a string", ctx);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (in.is_number()) {
            if (ReadInteger(in, number))
                value = static_cast<T>(number);
            else
                Mismatch(field, "an enum number in range", ctx);
        } else if (in.is_string() && EnumParse(in.get<std::string>(), value))
            ;
        else
            Mismatch(field, "an enum number", ctx);
    } else if constexpr (IsVector<T>::value) {
        if (in.is_null()) {
            value.clear();
            return;
        }
        if (!in.is_array()) {
            Mismatch(field, "an array", ctx);
            return;
        }
        value.clear();
        value.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) Read(in[i], value[i], field, ctx);
    } else if constexpr (IsStringMap<T>::value) {
        if (!in.is_object()) {
            Mismatch(field, "an object", ctx);
            return;
        }
        value.clear();
        for (auto it = in.begin(); it != in.end(); ++it) Read(it.value(), value[it.key()], field, ctx);
    } else if constexpr (IsIntMap<T>::value) {
        // Keys are the integers' decimal digits; a key that is not one is logged and skipped.
        if (!in.is_object()) {
            Mismatch(field, "an object", ctx);
            return;
        }
        using K = typename T::key_type;
        value.clear();
        for (auto it = in.begin(); it != in.end(); ++it) {
            const std::string& key = it.key();
            K k{};
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
            if (key.empty() || ec != std::errc() || end != key.data() + key.size()) {
                Log::Warning(std::string("[Json] field '") + field + "'" + Where(ctx) + ": key '" + key +
                             "' is not an integer; skipped");
                continue;
            }
            Read(it.value(), value[k], field, ctx);
        }
    } else if constexpr (IsEvent<T>::value) {
        ReadEvent(in, value, field, ctx);
    } else if constexpr (IsRef<T>::value) {
        if (in.is_null()) {
            value.Reset();
            return;
        }
        if (!in.is_string()) {
            Mismatch(field, "an object path", ctx);
            return;
        }
        if (!ctx) return;  // references resolve only inside an authored tree
        using Target = std::remove_pointer_t<decltype(value.Get())>;
        std::string path = in.get<std::string>();
        T* slot = &value;
        JsonReadContext* c = ctx;
        std::string name = field;
        std::string where = Where(ctx);
        // Resolved once the whole tree stands (the resolver is set then).
        ctx->fixups.push_back([slot, c, path, name, where] {
            Object* o = c->resolve ? c->resolve(path) : nullptr;
            auto* t = dynamic_cast<Target*>(o);
            if (!t && o && c->partsOf)
                for (Object* part : c->partsOf(o))
                    if ((t = dynamic_cast<Target*>(part))) break;
            if (!t) Log::Warning("[Json] field '" + name + "'" + where + ": no object at '" + path + "'");
            *slot = T(t);
        });
    } else if constexpr (IsSharedPtr<T>::value) {
        // A shared asset: a resource path, or its fields inline.
        using Target = typename T::element_type;
        if (in.is_null()) {
            value.reset();
        } else if (in.is_string()) {
            std::string path = in.get<std::string>();
            value = path.empty() ? nullptr : LoadAssetForJson<Target>(path);
            if (!value && !path.empty())
                Log::Warning(std::string("[Json] field '") + field + "'" + Where(ctx) + ": no asset at '" + path + "'");
        } else if (in.is_object()) {
            if constexpr (HasReflect<Target> && std::is_default_constructible_v<Target> &&
                          !std::is_abstract_v<Target>) {
                if (!value) value = std::make_shared<Target>();
                Read(in, *value, field, ctx);
            } else {
                Mismatch(field, "a resource path", ctx);
            }
        } else {
            Mismatch(field, "a resource path", ctx);
        }
    } else if constexpr (HasReflect<T>) {
        if (in.is_null()) return;
        if (!in.is_object()) {
            Mismatch(field, "an object", ctx);
            return;
        }
        ReportUnknownFields(in, value, ctx);
        ReadVisitor v{in, ctx};
        value.Reflect(v);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be read from JSON");
    }
}

}  // namespace json_detail

// JSON of records by field name: public fields by name, enums as numbers, nested records as
// objects, lists as arrays. Missing fields keep their defaults; a field of the wrong kind is
// logged and keeps its value; text that is not JSON is logged and reads as nothing.
struct JsonUtility {
    template <class T>
    static Json ToJsonValue(const T& value, const JsonWriteContext* ctx = nullptr) {
        Json out;
        json_detail::Write(out, value, ctx);
        return out;
    }
    template <class T>
    static std::string ToJson(const T& value, bool pretty = false) {
        return ToJsonValue(value).dump(pretty ? 4 : -1);
    }
    template <class T>
    static void FromJsonValue(const Json& in, T& value, JsonReadContext* ctx = nullptr) {
        json_detail::Read(in, value, "(root)", ctx);
    }
    // Parses `text` into `value`; false (with a log line) when the text is not JSON.
    template <class T>
    static bool FromJsonOverwrite(const std::string& text, T& value, const std::string& where = {}) {
        Json j;
        if (!Parse(text, j, where)) return false;
        JsonReadContext ctx;
        ctx.where = where;
        ctx.reportUnknownFields = false;  // plain records may carry keys of other versions
        json_detail::Read(j, value, "(root)", &ctx);
        return true;
    }
    template <class T>
    static T FromJson(const std::string& text, const std::string& where = {}) {
        T value{};
        FromJsonOverwrite(text, value, where);
        return value;
    }
    static bool Parse(const std::string& text, Json& out, const std::string& where = {});
    // Parses without logging: false with the reason in `error` when the text is not JSON or
    // nests deeper than MaxDepth. Every reader of outside JSON goes through here.
    static bool TryParse(std::string_view text, Json& out, std::string* error = nullptr);
    // Arrays and objects nested deeper than this are refused before they are parsed, so a
    // hostile file cannot exhaust the stack of the parser or of the readers after it.
    static constexpr int MaxDepth = 256;
    // True when no array or object in `text` nests deeper than `limit` (strings are skipped).
    static bool NestingWithin(std::string_view text, int limit);
};

}  // namespace Platform
