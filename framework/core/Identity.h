#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

namespace Orvane {

// Base of small typed identifiers (a user id, an item id) wrapping one value. A concrete
// identifier derives directly from Identity<T>, is final and has a public constructor
// taking the value.
template <class T>
class Identity {
public:
    using ValueType = T;
    virtual ~Identity() = default;

    const T& Id() const { return m_id; }

    // Same run-time class and equal values.
    virtual bool Equals(const Identity<T>* other) const {
        if (!other) return false;
        if (typeid(*this) != typeid(*other)) return false;
        return m_id == other->m_id;
    }
    // Any identifier over the same value type: values only, classes not compared.
    bool EqualsObject(const Identity<T>* other) const { return other && m_id == other->m_id; }

    size_t HashCode() const { return std::hash<T>{}(m_id); }
    std::string ToString() const {
        if constexpr (std::is_same_v<T, std::string>) {
            return m_id;
        } else {
            std::ostringstream s;
            s << m_id;
            return s.str();
        }
    }

    friend bool operator==(const Identity& a, const Identity& b) { return a.Equals(&b); }

protected:
    explicit Identity(T id) : m_id(std::move(id)) {}

private:
    T m_id;
};

// Null-aware comparison of identifier pointers: both empty are equal, one empty is not.
template <class T>
bool IdentityEquals(const Identity<T>* a, const Identity<T>* b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    return a->Equals(b);
}

}  // namespace Orvane
