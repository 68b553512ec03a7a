#include "framework/io/CsvReader.h"

#include <iterator>
#include <optional>

#include "platform/log/Log.h"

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
    LineCursor(std::string_view text, size_t from) : m_text(text), m_pos(from) {}
    // Where the next line starts.
    size_t Pos() const { return m_pos; }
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
    const bool backslashes = mode == QuotationEscape::BackSlash || mode == QuotationEscape::Both;
    // A spreadsheet's UTF-8 byte-order mark is not part of the first field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    Rows result;
    Row* row = nullptr;
    std::string pending;
    bool hasPending = false;
    int count = 0;
    int lineNumber = 0;
    int pendingLine = 0;  // where the pending field opened
    // The pending field's text on its opening line, and where the line after that one starts.
    std::string_view pendingOpening;
    size_t pendingRestart = 0;
    size_t from = 0;
    auto complete = [&](std::string field, int quotes) {
        if (!row) {
            result.emplace_back();
            row = &result.back();
        }
        row->push_back(quotes > 0 ? Normalize(field, mode) : std::move(field));
    };

    // A quoted field never closed is taken to the end of its own line, and reading starts again
    // on the next line: one stray quote in a table costs one field, not the rows after it.
    for (;;) {
        LineCursor lines(text, from);
        while (auto line = lines.Next()) {
            ++lineNumber;
            size_t pos = 0;
            // Where the pending field began on this line (npos: on an earlier line), and the end
            // of its first fragment that closes with a backslash and a quote.
            size_t fieldStart = std::string_view::npos;
            size_t backslashEnd = std::string_view::npos;
            while (true) {
                std::string_view rest = line->substr(pos);
                size_t comma = rest.find(Separator);
                const bool lastFragment = comma == std::string_view::npos;
                std::string_view fragment = lastFragment ? rest : rest.substr(0, comma);
                if (!hasPending) {
                    pending.assign(fragment);
                    hasPending = true;
                    pendingLine = lineNumber;
                    pendingOpening = line->substr(pos);
                    pendingRestart = lines.Pos();
                    fieldStart = pos;
                    backslashEnd = std::string_view::npos;
                    count = CheckQuotation(fragment, mode);
                } else {
                    pending.append(fragment);
                    count += CountQuotation(fragment, mode);
                }
                if (count % 2 == 0) {
                    complete(std::move(pending), count);
                    pending.clear();
                    hasPending = false;
                    count = 0;
                } else {
                    if (backslashes && backslashEnd == std::string_view::npos && fieldStart != std::string_view::npos &&
                        fragment.size() >= 2 && fragment.substr(fragment.size() - 2) == "\\\"")
                        backslashEnd = pos + fragment.size();
                    if (!lastFragment) pending.push_back(Separator);
                }
                if (lastFragment) {
                    // A quoted field still open at the end of the line it opened on, with a
                    // fragment ending in a backslash and a quote: that quote closed it (the field
                    // ends in a backslash). Take it there and read on after it, rather than let it
                    // swallow the rows that follow.
                    if (hasPending && backslashEnd != std::string_view::npos) {
                        complete(std::string(line->substr(fieldStart, backslashEnd - fieldStart)), 2);
                        pending.clear();
                        hasPending = false;
                        count = 0;
                        if (backslashEnd < line->size()) {
                            pos = backslashEnd + 1;
                            fieldStart = backslashEnd = std::string_view::npos;
                            continue;
                        }
                    }
                    break;
                }
                pos += comma + 1;
            }
            if (!hasPending) {
                row = nullptr;
            } else {
                pending.push_back(ReturnCode);
            }
        }
        if (!hasPending) break;
        Platform::Log::Error("[CsvReader] - The quoted field opened on line " + std::to_string(pendingLine) +
                             " is never closed: it is read to the end of that line and the rows after it are read on.");
        complete(std::string(pendingOpening.substr(1)), 0);
        row = nullptr;
        pending.clear();
        hasPending = false;
        count = 0;
        from = pendingRestart;
        lineNumber = pendingLine;
    }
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
