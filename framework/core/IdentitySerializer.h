/*
 * Stores a typed identifier in JSON as the bare value it wraps and rebuilds the identifier from
 * that value. Write and Read both start with Check, which insists on a final class derived from
 * Identity. Reading goes by way of text: ReadStringId renders the JSON value, and ReadIntegerId
 * parses that text for value types other than string.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/core/Identity.h"
#include "platform/serial/FieldAccess.h"
#include "platform/serial/Json.h"

namespace Orvane {

// Writes an identifier into JSON as its bare value and reads it back.
class IdentitySerializer {
public:
    static constexpr const char* NOT_IDENTITY = "XxxId must be sealed and inheritance from Identity<>";

    template <class C>
    static bool CanConvert() {
        return true;
    }

    template <class C>
    static Platform::Json Write(const C& value) {
        Check<C>();
        if (typeid(value) != typeid(C)) throw std::runtime_error(NOT_IDENTITY);
        return Platform::Json(GetId(value));
    }

    template <class C>
    static C Read(const Platform::Json& reader) {
        Check<C>();
        using T = typename C::ValueType;
        if constexpr (std::is_same_v<T, std::string>) {
            return C(ReadStringId(reader));
        } else {
            return C(ReadIntegerId<T>(reader));
        }
    }

    // The reader's value as text; an integral value of `T` converted by the plain conversion,
    // T's default when the value is empty.
    static std::string ReadStringId(const Platform::Json& value) {
        if (value.is_null()) return {};
        if (value.is_string()) return value.get<std::string>();
        // A number is rendered as its JSON text, so 42 and "42" both reach ReadIntegerId as the
        // same two characters.
        return value.dump();
    }
    template <class T>
    static T ReadIntegerId(const Platform::Json& value) {
        std::string text = ReadStringId(value);
        // JSON null and an empty string both end here and give T{}, which is 0 for an integer,
        // instead of the exception below.
        if (text.empty()) return T{};
        T out{};
        if (!Platform::ParseScalar(text, out))
            throw std::invalid_argument("Input string was not in a correct format: " + text);
        return out;
    }

private:
    template <class C>
    static void Check() {
        // ValueType has to be tested first, because the next condition names it and is not
        // instantiated when this branch is taken.
        if constexpr (!requires { typename C::ValueType; }) {
            throw std::runtime_error(NOT_IDENTITY);
        } else if constexpr (!std::is_base_of_v<Identity<typename C::ValueType>, C> || !std::is_final_v<C>) {
            throw std::runtime_error(NOT_IDENTITY);
        }
    }
    template <class T>
    static const T& GetId(const Identity<T>& id) {
        return id.Id();
    }
};

}  // namespace Orvane
