#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/Reflect.h"

namespace Orvane {

// Reads comma-separated text into rows of fields. A field that starts with a quote may hold
// commas, line ends and escaped quotes; any other field is taken as it stands.
class CsvReader {
public:
    static constexpr char Separator = ',';
    static constexpr char Quotation = '"';
    static constexpr char ReturnCode = '\n';

    // How a quote is escaped inside a quoted field.
    enum class QuotationEscape { Double = 0, BackSlash = 1, Both = 2 };

    struct Config {
        CsvReader::QuotationEscape QuotationEscape = CsvReader::QuotationEscape::Double;
    };

    // Patterns of an escaped quote, as regular-expression texts, one per mode.
    static constexpr const char* DoubleEscapePattern = "\"\"";
    static constexpr const char* BackSlashEscapePattern = "\\\\\"";
    static constexpr const char* BothEscapePattern = "(?:\"\")|(?:\\\\\")";

    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    static const Config& DefaultConfig();

    static Rows Read(std::string_view text, const Config* config = nullptr);
    static Rows Read(std::istream& reader, const Config* config = nullptr);
    static Rows ReadAll(std::istream& reader, const Config& config);
    static Rows ReadAll(std::string_view text, const Config& config);

    // 0 unless the fragment starts with a quote; then its number of quotes.
    static int CheckQuotation(std::string_view fragment);
    static int CountQuotation(std::string_view fragment);
    // Quotes that open or close a field under `mode` (escaped backslash-quotes do not count
    // in the modes that know them).
    static int CountQuotation(std::string_view fragment, QuotationEscape mode);
    static int CheckQuotation(std::string_view fragment, QuotationEscape mode);
    // The text between the opening quote and the last quote, with escaped quotes unescaped.
    static std::string Normalize(std::string_view field, QuotationEscape mode);
};

PLATFORM_ENUM(CsvReader::QuotationEscape, Double, BackSlash, Both)

}  // namespace Orvane
