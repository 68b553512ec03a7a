/*
 * Fills a vector of records from a CSV table by reflection: the first row labels the columns and
 * each later row becomes one record. The overloads lead to the one taking a stream and a selector,
 * which maps each column to a field once and then converts cell by cell through SetValue. A cell
 * that does not convert throws, so the caller gets no partial list.
 */
#pragma once

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/io/CsvReader.h"
#include "framework/util/ReflectionHelper.h"
#include "platform/serial/FieldAccess.h"

namespace Orvane {

// A cell that does not convert to its field's type.
class CsvFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Marks a field as a table column; nothing reads it (columns match fields by name).
struct CsvColumnAttribute {};

// Base of table records with an integer id.
class Entity {
public:
    virtual ~Entity() = default;
    int Id() const { return id; }
    void SetId(int value) { id = value; }
    template <class V>
    void Reflect(V& v) {
        v("id", id);
    }

protected:
    // Protected, so an Entity exists only as the base of a record; id stays 0 until something sets
    // it.
    Entity() = default;
    int id = 0;
};

// Builds records from a table whose first row names the record's fields.
class CsvParser {
public:
    // The field of the record to fill for a column label, or null for none.
    using FieldSelector = std::function<const Platform::FieldDescription*(
        const std::vector<Platform::FieldDescription>& fields, const std::string& label)>;

    // The first field whose name equals the label exactly.
    static const Platform::FieldDescription* DefaultSelector(const std::vector<Platform::FieldDescription>& fields,
                                                             const std::string& label) {
        // Case and blanks count, so "Id" or "id " does not find "id".
        for (const auto& f : fields)
            if (f.Name == label) return &f;
        return nullptr;
    }

    template <class T>
    static std::vector<T> DeserializeToList(std::istream& reader) {
        return DeserializeToList<T>(reader, &DefaultSelector);
    }
    template <class T>
    static std::vector<T> DeserializeToList(const std::string& text) {
        std::istringstream reader(text);
        return DeserializeToList<T>(reader, &DefaultSelector);
    }
    template <class T>
    static std::vector<T> DeserializeToList(const std::string& text, const FieldSelector& selector) {
        std::istringstream reader(text);
        return DeserializeToList<T>(reader, selector);
    }

    template <class T>
    static std::vector<T> DeserializeToList(std::istream& reader, const FieldSelector& selector) {
        CsvReader::Rows rows = CsvReader::Read(reader);
        // A header row is required, while a header alone gives an empty list. The check also keeps
        // rows.size() - 1 below from wrapping around.
        if (rows.empty()) throw std::invalid_argument("Rows not enough.");
        // DefaultSelector returns pointers into this vector, so it must stay alive and unchanged
        // until the last row is filled.
        const std::vector<Platform::FieldDescription> fields = ReflectionHelper::GetAllFields<T>();
        std::vector<const Platform::FieldDescription*> columns;
        // A null entry keeps the column's position but has its cells skipped. An empty selector
        // makes all entries null, leaving the records at their initial values.
        for (const auto& label : rows[0]) columns.push_back(selector ? selector(fields, label) : nullptr);

        std::vector<T> result;
        result.reserve(rows.size() - 1);
        for (size_t r = 1; r < rows.size(); ++r) {
            T record{};
            const auto& cells = rows[r];
            // Rows may differ in length: with three columns and two cells the third field keeps
            // its initial value, and cells beyond the header are ignored. If two columns select
            // the same field, the later cell wins.
            for (size_t c = 0; c < columns.size() && c < cells.size(); ++c)
                if (columns[c]) SetValue(record, *columns[c], cells[c]);
            result.push_back(std::move(record));
        }
        return result;
    }

private:
    template <class T>
    static void SetValue(T& record, const Platform::FieldDescription& field, const std::string& cell) {
        // The visitor only notes the failure; the throw comes after it, where field and cell are
        // added to the message.
        std::string error;
        Platform::VisitFieldAt(record, field.Index, [&](const char*, auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, std::string>) {
                // Text is taken as it is, with leading and trailing blanks.
                f = cell;
            } else if constexpr (std::is_enum_v<F>) {
                // Unlike for numbers, an empty cell is still handed to ParseScalar.
                if (!Platform::ParseScalar(Trim(cell), f)) error = "Requested value '" + cell + "' was not found.";
            } else if constexpr (std::is_arithmetic_v<F>) {
                std::string trimmed = Trim(cell);
                // An empty numeric cell counts as not given: this leaves the lambda without an
                // error and the field keeps its value.
                if (trimmed.empty()) return;
                if (!Platform::ParseScalar(trimmed, f)) error = "Input string was not in a correct format.";
            } else {
                // Reached for each cell of such a column, even an empty one, so selecting a field
                // of an unsupported type fails at the first cell.
                error = "Invalid cast from 'String' to '" + field.TypeName + "'.";
            }
        });
        if (!error.empty())
            throw CsvFormatError("Value convert failed. field:" + field.TypeName + " " + field.Name + " value:" + cell +
                                 " exception:" + error);
    }

    static std::string Trim(const std::string& s) {
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        size_t b = 0, e = s.size();
        while (b < e && blank(s[b])) ++b;
        while (e > b && blank(s[e - 1])) --e;
        // For a cell of blanks only, b has reached e and the result is empty; " 12\r" gives "12".
        return s.substr(b, e - b);
    }
};

}  // namespace Orvane
