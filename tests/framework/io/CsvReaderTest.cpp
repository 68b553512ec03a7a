/*
 * Checks CSV handling in two stages: the reader splits text into rows of strings, and the parser
 * takes the first row as headers and fills one reflected struct from each row below it.
 * Table-driven cases fix the rules for line ends, quotes and escapes. A quote that is never closed
 * is logged and reading goes on, while the parser throws when there are no rows or a number cannot
 * be converted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/io/CsvParser.h"
#include "framework/io/CsvReader.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"

namespace {

using Orvane::CsvReader;
using Rows = CsvReader::Rows;
using Mode = CsvReader::QuotationEscape;

class CsvReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

// An empty expected list means no rows at all, which differs from one row holding a single empty
// cell. The name labels a failure.
struct Case {
    const char* name;
    std::string text;
    Mode mode;
    Rows expected;
};

// A line end closes a row but does not open another, so "a\n" is one row, while a blank line in
// the middle is a row with one empty cell. Inside quotes CRLF becomes a plain line feed, and text
// between a closing quote and the next comma is dropped.
TEST_F(CsvReaderTest, TrickyInputs) {
    // For backslash escapes the rest of the text decides. In "dir\",next no later quote could
    // close the field, so the quote after the backslash ends it and the cell is dir\. In "a\",b" a
    // closing quote follows, so the same pair is an escaped quote and the cell is a",b.
    const std::vector<Case> cases = {
        {"plain", "a,b,c", Mode::Double, {{"a", "b", "c"}}},
        {"trailing comma", "a,b,c,", Mode::Double, {{"a", "b", "c", ""}}},
        {"empty line", "a\n\nb", Mode::Double, {{"a"}, {""}, {"b"}}},
        {"empty text", "", Mode::Double, {}},
        {"line end at end", "a\n", Mode::Double, {{"a"}}},
        {"CR", "a,b\rc", Mode::Double, {{"a", "b"}, {"c"}}},
        {"CRLF", "a,b\r\nc\r\n", Mode::Double, {{"a", "b"}, {"c"}}},
        {"quoted comma", "\"a,b\",c", Mode::Double, {{"a,b", "c"}}},
        {"doubled quote", "\"x\"\"y\"", Mode::Double, {{"x\"y"}}},
        {"four quotes", "\"a\"\"\"\"b\"", Mode::Double, {{"a\"\"b"}}},
        {"quote across lines", "\"a\nb\",c\nd", Mode::Double, {{"a\nb", "c"}, {"d"}}},
        {"quote across CRLF", "\"a\r\nb\",c", Mode::Double, {{"a\nb", "c"}}},
        {"quote inside field", "a\"b,c", Mode::Double, {{"a\"b", "c"}}},
        {"text after closing quote", "\"ab\"cd,e", Mode::Double, {{"ab", "e"}}},
        {"blanks kept", " a , b", Mode::Double, {{" a ", " b"}}},
        {"unclosed quote is read to its line end",
         "a,b\nc,\"open\nmore",
         Mode::Double,
         {{"a", "b"}, {"c", "open"}, {"more"}}},
        {"unclosed first field keeps its line", "a\n\"open,x", Mode::Double, {{"a"}, {"open,x"}}},
        {"backslash two pairs", "\"a\\\"b\\\"c\"", Mode::BackSlash, {{"a\"b\"c"}}},
        {"backslash one pair closes", "\"a\\\"b\",c", Mode::BackSlash, {{"a\"b", "c"}}},
        {"both modes", "\"a\"\"b\\\"c\"", Mode::Both, {{"a\"b\"c"}}},
        {"backslash keeps doubled", "\"a\"\"b\"", Mode::BackSlash, {{"a\"\"b"}}},
        // A quoted field that ends in a backslash closes there instead of running on.
        {"backslash ends field", "\"dir\\\",next\nx", Mode::BackSlash, {{"dir\\", "next"}, {"x"}}},
        {"backslash ends line", "\"dir\\\"\nx,y", Mode::BackSlash, {{"dir\\"}, {"x", "y"}}},
        {"backslash ends field, both", "a,\"c:\\\",\"d\"\ne", Mode::Both, {{"a", "c:\\", "d"}, {"e"}}},
        {"escaped quote before comma", "\"a\\\",b\"", Mode::BackSlash, {{"a\",b"}}},
        // A spreadsheet's byte-order mark is skipped.
        {"byte-order mark", "\xEF\xBB\xBF\"a,b\",c\nd", Mode::Double, {{"a,b", "c"}, {"d"}}},
    };
    for (const auto& c : cases) {
        CsvReader::Config config;
        config.QuotationEscape = c.mode;
        EXPECT_EQ(CsvReader::Read(c.text, &config), c.expected) << c.name;
    }
}

TEST_F(CsvReaderTest, UnclosedQuoteLogsTheLineItOpenedOnAndTheRowsAfterItAreRead) {
    struct Case {
        const char* name;
        const char* text;
        Rows expected;
        std::vector<int> openedOn;
    } cases[] = {
        {"stray quote in a middle row", "a,b\nc,\"open\nd,e\nf", {{"a", "b"}, {"c", "open"}, {"d", "e"}, {"f"}}, {2}},
        {"stray quote on the last line", "a\n\"b,c", {{"a"}, {"b,c"}}, {2}},
        {"stray quote on the first line", "\"x\ny,z", {{"x"}, {"y", "z"}}, {1}},
        {"a later quote pairs with it", "a,\"b\nc,\"d\ne", {{"a", "b\nc,"}, {"e"}}, {}},
        {"balanced", "a,\"closed\"\nb", {{"a", "closed"}, {"b"}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        int capture = Platform::Log::AddCapture([&](Platform::LogLevel level, const std::string& line) {
            if (level == Platform::LogLevel::Error) errors.push_back(line);
        });
        EXPECT_EQ(CsvReader::Read(c.text), c.expected) << c.name;
        Platform::Log::RemoveCapture(capture);
        // Stops on a mismatch, because the loop below indexes openedOn by the number of errors.
        ASSERT_EQ(errors.size(), c.openedOn.size()) << c.name;
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find("opened on line " + std::to_string(c.openedOn[i]) + " is never closed"),
                      std::string::npos)
                << c.name << ": " << errors[i];
    }
}

TEST_F(CsvReaderTest, DefaultConfigIsDoubleQuotes) {
    EXPECT_EQ(CsvReader::DefaultConfig().QuotationEscape, Mode::Double);
    EXPECT_EQ(CsvReader::Read("\"x\"\"y\""), (Rows{{"x\"y"}}));
}

enum class Colour { Red = 0, Green = 1, Blue = 2 };
// Makes the names known to the platform; the parser test fills Tint from the name Blue and also
// from the number 1.
PLATFORM_ENUM(Colour, Red, Green, Blue)

struct Base {
    // Not zero, so a field that was left alone can be told from one that was filled with 0.
    int Count = 7;
    template <class V>
    void Reflect(V& v) {
        v("Count", Count);
    }
};
struct Entry : Base {
    std::string Name = "none";
    float Weight = 1.5f;
    Colour Tint = Colour::Red;
    bool Flag = false;
    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("Weight", Weight);
        v("Tint", Tint);
        v("Flag", Flag);
        // Base fields are reached only through this call; without it the Count column would match
        // no field.
        Base::Reflect(v);
    }
};

TEST_F(CsvReaderTest, ParserFillsFieldsByHeaderName) {
    // The columns stand in a different order from Reflect, and Unknown matches no field and is
    // ignored. The second row has five cells and the third only one, so their remaining fields
    // keep the defaults.
    auto list = Orvane::CsvParser::DeserializeToList<Entry>(
        "Name,Weight,Tint,Count,Unknown,Flag\n"
        "a, 2.5 ,Blue,3,x,true\n"
        ",  ,1,,y\n"
        "c\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, "a");
    // The blanks around 2.5 do not get in the way of the number.
    EXPECT_FLOAT_EQ(list[0].Weight, 2.5f);
    EXPECT_EQ(list[0].Tint, Colour::Blue);
    EXPECT_EQ(list[0].Count, 3);
    EXPECT_TRUE(list[0].Flag);
    // Empty and blank number cells keep the constructor values; empty text cells become empty.
    EXPECT_EQ(list[1].Name, "");
    EXPECT_FLOAT_EQ(list[1].Weight, 1.5f);
    EXPECT_EQ(list[1].Tint, Colour::Green);
    EXPECT_EQ(list[1].Count, 7);
    // A short row fills only its own cells.
    EXPECT_EQ(list[2].Name, "c");
    EXPECT_EQ(list[2].Count, 7);

    // A table saved with a byte-order mark still matches its first column.
    auto marked = Orvane::CsvParser::DeserializeToList<Entry>("\xEF\xBB\xBFName,Count\nx,2\n");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].Name, "x");
}

TEST_F(CsvReaderTest, ParserFailures) {
    // A header without data rows is valid and gives an empty list; only a text with no rows at all
    // throws.
    EXPECT_TRUE(Orvane::CsvParser::DeserializeToList<Entry>("Name,Count").empty());
    try {
        Orvane::CsvParser::DeserializeToList<Entry>("");
        // Reached only if the call above returns, so a missing exception fails the test.
        FAIL() << "an empty text must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Rows not enough.");
    }
    try {
        Orvane::CsvParser::DeserializeToList<Entry>("Count\n 1.5x\n");
        FAIL() << "a bad number must throw";
    } catch (const Orvane::CsvFormatError& e) {
        // The message names the field's type and name, and quotes the cell without its leading
        // blank.
        EXPECT_NE(std::string(e.what()).find("Value convert failed. field:Int32 Count value: 1.5x exception:"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
