#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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
    std::string where;  // for log lines: what is being read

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

inline void Mismatch(const char* field, const char* expected, JsonReadContext* ctx) {
    std::string where = ctx && !ctx->where.empty() ? " in " + ctx->where : "";
    Log::Warning(std::string("[Json] field '") + field + "'" + where + ": expected " + expected + ", value ignored");
}

template <class T>
void Write(Json& out, const T& value, const JsonWriteContext* ctx);
template <class T>
void Read(const Json& in, T& value, const char* field, JsonReadContext* ctx);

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
        if (in.is_number_integer() || in.is_number_unsigned())
            value = static_cast<T>(in.get<long long>());
        else if (in.is_number_float())
            value = static_cast<T>(in.get<double>());
        else if (in.is_boolean())
            value = in.get<bool>() ? 1 : 0;
        else
            Mismatch(field, "an integer", ctx);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (in.is_number())
            value = static_cast<T>(in.get<double>());
        else
            Mismatch(field, "a number", ctx);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_string())
            value = in.get<std::string>();
        else if (in.is_null())
            value.clear();
        else
            Mismatch(field, "a string", ctx);
    } else if constexpr (std::is_enum_v<T>) {
        if (in.is_number())
            value = static_cast<T>(in.get<long long>());
        else if (in.is_string() && EnumParse(in.get<std::string>(), value))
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
        // Resolved once the whole tree stands (the resolver is set then).
        ctx->fixups.push_back([slot, c, path, name] {
            Object* o = c->resolve ? c->resolve(path) : nullptr;
            auto* t = dynamic_cast<Target*>(o);
            if (!t && o && c->partsOf)
                for (Object* part : c->partsOf(o))
                    if ((t = dynamic_cast<Target*>(part))) break;
            if (!t)
                Log::Warning("[Json] field '" + name + "'" + (c->where.empty() ? "" : " in " + c->where) +
                             ": no object at '" + path + "'");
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
                Log::Warning(std::string("[Json] field '") + field + "'" +
                             (ctx && !ctx->where.empty() ? " in " + ctx->where : std::string()) + ": no asset at '" +
                             path + "'");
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
