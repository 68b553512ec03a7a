#include "framework/io/CsvReader.h"

#include <iterator>
#include <optional>

namespace Orvane {

const CsvReader::Config& CsvReader::DefaultConfig() {
    static const Config config{};
    return config;
}

int CsvReader::CountQuotation(std::string_view fragment) {
    int n = 0;
    for (char c : fragment)
        if (c == Quotation) ++n;
    return n;
}

int CsvReader::CountQuotation(std::string_view fragment, QuotationEscape mode) {
    if (mode != QuotationEscape::BackSlash && mode != QuotationEscape::Both) return CountQuotation(fragment);
    int n = 0;
    for (size_t i = 0; i < fragment.size(); ++i) {
        if (fragment[i] == '\\' && i + 1 < fragment.size() && fragment[i + 1] == Quotation) {
            ++i;  // an escaped quote is part of the text, not a field boundary
            continue;
        }
        if (fragment[i] == Quotation) ++n;
    }
    return n;
}

int CsvReader::CheckQuotation(std::string_view fragment) {
    if (fragment.empty() || fragment.front() != Quotation) return 0;
    return CountQuotation(fragment);
}

int CsvReader::CheckQuotation(std::string_view fragment, QuotationEscape mode) {
    if (fragment.empty() || fragment.front() != Quotation) return 0;
    return CountQuotation(fragment, mode);
}

std::string CsvReader::Normalize(std::string_view field, QuotationEscape mode) {
    if (field.empty()) return {};
    size_t last = field.rfind(Quotation);
    std::string_view inner =
        (last == std::string_view::npos || last == 0) ? std::string_view{} : field.substr(1, last - 1);
    const bool doubles = mode == QuotationEscape::Double || mode == QuotationEscape::Both;
    const bool backslashes = mode == QuotationEscape::BackSlash || mode == QuotationEscape::Both;
    if (!doubles && !backslashes) return std::string(inner);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (i + 1 < inner.size() && inner[i + 1] == Quotation &&
            ((doubles && c == Quotation) || (backslashes && c == '\\'))) {
            out.push_back(Quotation);
            ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

namespace {

// Walks lines ending at "\n", "\r" or "\r\n"; a line end at the very end starts no line.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    std::optional<std::string_view> Next() {
        if (m_pos >= m_text.size()) return std::nullopt;
        size_t start = m_pos;
        size_t end = m_text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            m_pos = m_text.size();
            return m_text.substr(start);
        }
        m_pos = end + 1;
        if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        return m_text.substr(start, end - start);
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

CsvReader::Rows CsvReader::ReadAll(std::string_view text, const Config& config) {
    const QuotationEscape mode = config.QuotationEscape;
    Rows result;
    Row* row = nullptr;
    std::string pending;
    bool hasPending = false;
    int count = 0;

    LineCursor lines(text);
    while (auto line = lines.Next()) {
        std::string_view rest = *line;
        while (true) {
            size_t comma = rest.find(Separator);
            const bool lastFragment = comma == std::string_view::npos;
            std::string_view fragment = lastFragment ? rest : rest.substr(0, comma);
            if (!hasPending) {
                pending.assign(fragment);
                hasPending = true;
                count = CheckQuotation(fragment, mode);
            } else {
                pending.append(fragment);
                count += CountQuotation(fragment, mode);
            }
            if (count % 2 == 0) {
                if (!row) {
                    result.emplace_back();
                    row = &result.back();
                }
                row->push_back(count > 0 ? Normalize(pending, mode) : std::move(pending));
                pending.clear();
                hasPending = false;
                count = 0;
            } else if (!lastFragment) {
                pending.push_back(Separator);
            }
            if (lastFragment) break;
            rest.remove_prefix(comma + 1);
        }
        if (!hasPending) {
            row = nullptr;
        } else {
            pending.push_back(ReturnCode);
        }
    }
    // An unclosed quoted field at the end is dropped; completed rows stay.
    return result;
}

CsvReader::Rows CsvReader::ReadAll(std::istream& reader, const Config& config) {
    std::string text((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    return ReadAll(std::string_view(text), config);
}

CsvReader::Rows CsvReader::Read(std::string_view text, const Config* config) {
    return ReadAll(text, config ? *config : DefaultConfig());
}

CsvReader::Rows CsvReader::Read(std::istream& reader, const Config* config) {
    return ReadAll(reader, config ? *config : DefaultConfig());
}

}  // namespace Orvane
