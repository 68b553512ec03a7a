#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

// What an authored call hands to its operation: nothing, or one value of a fixed kind.
enum class ArgumentKind { None, Bool, Int, Float, String, Object };

inline const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Bool:
            return "a boolean";
        case ArgumentKind::Int:
            return "an integer";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::String:
            return "a string";
        case ArgumentKind::Object:
            return "an object path";
    }
    return "?";
}

struct AuthoredArgument {
    ArgumentKind kind = ArgumentKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    Ref<Object> objectValue;
};

// An operation that authored events may call on an object of some class, by name.
struct BoundOperation {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Object& target, const AuthoredArgument& argument)> call;
};

using BoundOperationList = std::vector<std::shared_ptr<const BoundOperation>>;

namespace bind_detail {

template <class A>
constexpr ArgumentKind KindOf() {
    using P = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<P, bool>)
        return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<P, int>)
        return ArgumentKind::Int;
    else if constexpr (std::is_same_v<P, float>)
        return ArgumentKind::Float;
    else if constexpr (std::is_same_v<P, std::string>)
        return ArgumentKind::String;
    else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<P>>>)
        return ArgumentKind::Object;
    else
        static_assert(sizeof(A) == 0, "bindable operations take none, bool, int, float, string or an object");
}

template <class A>
decltype(auto) ArgumentOf(const AuthoredArgument& a) {
    using P = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<P, bool>)
        return a.boolValue;
    else if constexpr (std::is_same_v<P, int>)
        return a.intValue;
    else if constexpr (std::is_same_v<P, float>)
        return a.floatValue;
    else if constexpr (std::is_same_v<P, std::string>)
        return (a.stringValue);
    else
        return dynamic_cast<P>(a.objectValue.Get());
}

}  // namespace bind_detail

// The table a class fills with its bindable operations, once, beside its fields:
//     static void Bind(Platform::BindTable& b) { Base::Bind(b); b("SetActive", &T::SetActive); }
// A derived class that lists none inherits its base's table.
class BindTable {
public:
    explicit BindTable(BoundOperationList& out) : m_out(out) {}

    template <class U, class R>
    void operator()(const char* name, R (U::*fn)()) {
        Add(name, ArgumentKind::None, [fn](Object& o, const AuthoredArgument&) {
            if (auto* t = dynamic_cast<U*>(&o)) (t->*fn)();
        });
    }
    template <class U, class R, class A>
    void operator()(const char* name, R (U::*fn)(A)) {
        Add(name, bind_detail::KindOf<A>(), [fn](Object& o, const AuthoredArgument& a) {
            if (auto* t = dynamic_cast<U*>(&o)) (t->*fn)(bind_detail::ArgumentOf<A>(a));
        });
    }

private:
    void Add(const char* name, ArgumentKind kind, std::function<void(Object&, const AuthoredArgument&)> call) {
        auto op = std::make_shared<BoundOperation>();
        op->name = name;
        op->argument = kind;
        op->call = std::move(call);
        m_out.push_back(std::move(op));
    }
    BoundOperationList& m_out;
};

template <class T>
concept HasBindTable = requires(BindTable& b) {
    T::Bind(b);
};

// One authored entry of an event: the target object by path, the operation by name and its
// argument, resolved once the tree that holds it stands.
struct AuthoredCall {
    std::string target;     // as authored: "Panel/Button" or "Panel/Button:TypeName"
    std::string operation;  // as authored
    AuthoredArgument argument;
    Ref<Object> resolved;
    std::shared_ptr<const BoundOperation> op;

    // Calls the operation; an entry whose target is gone does nothing.
    void Call() const {
        if (!op) return;
        if (Object* t = resolved.Get()) op->call(*t, argument);
    }
};

// The operation called `name` for an object: a component's own table, or for a scene object
// its own table and then its components' tables in component order. Null when none has it;
// `owner` receives the object the operation runs on.
std::shared_ptr<const BoundOperation> FindBoundOperation(Object* target, const std::string& name, Object** owner);

}  // namespace Platform
