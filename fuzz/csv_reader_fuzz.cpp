// The CSV reader, and the message-table load built on it, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/io/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto mode : {Orvane::CsvReader::QuotationEscape::Double, Orvane::CsvReader::QuotationEscape::BackSlash,
                      Orvane::CsvReader::QuotationEscape::Both}) {
        Orvane::CsvReader::Config config;
        config.QuotationEscape = mode;
        for (const auto& row : Orvane::CsvReader::Read(text, &config))
            for (const auto& cell : row) (void)cell.size();
    }
    return 0;
}
