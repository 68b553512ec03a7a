/*
 * Times the CSV reader on a generated table beside a bare character loop over the same text. Both
 * report the bytes they processed, so their throughputs compare directly. The table is built
 * before timing starts and holds quoted commas, quoted line breaks and doubled quotes, which the
 * reader has to interpret and the bare loop does not.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/io/CsvReader.h"

namespace {

std::string MakeTable(int rows) {
    std::string text = "Key,English,Chinese,Note\n";
    for (int i = 0; i < rows; ++i)
        text += "Item/Key" + std::to_string(i) + "/Title,\"A title, with comma\",標題" + std::to_string(i) +
                ",\"line one\nline \"\"two\"\"\"\n";
    return text;
}

void BM_CsvRead(benchmark::State& state) {
    const std::string text = MakeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Orvane::CsvReader::Read(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The floor: splitting the same text at line ends and commas with no quote handling.
void BM_PlainSplit(benchmark::State& state) {
    const std::string text = MakeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // One empty row must exist before the first back(). Ignoring quotes, the loop cuts each
        // record into a row of five fields and a row of one, so 1000 records give 2002 rows,
        // counting the header and the empty row after the last line end.
        std::vector<std::vector<std::string>> rows(1);
        std::string field;
        for (char c : text) {
            if (c == ',') {
                rows.back().push_back(std::move(field));
                // A moved-from string has unspecified content, so it is cleared before the next
                // field is collected.
                field.clear();
            } else if (c == '\n') {
                rows.back().push_back(std::move(field));
                field.clear();
                rows.emplace_back();
            } else {
                field.push_back(c);
            }
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_CsvRead)->Arg(1000);
BENCHMARK(BM_PlainSplit)->Arg(1000);
