/*
 * Checks reading and writing of NRBF, the stream format of .NET's binary formatter. Fixture
 * streams are read under a fixed set of accepted records and classes, turned into json and
 * compared with a stored json file, then written, read again and compared once more. A graph built
 * in code covers shared references and null runs. Hand-made byte streams and cut-off fixtures
 * cover the refusals, where Read has to return false and give an error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reset.h"
#include "platform/serial/Gzip.h"
#include "platform/serial/Json.h"
#include "platform/serial/Nrbf.h"

namespace Nrbf = Platform::Nrbf;
using Nrbf::RecordType;
using Nrbf::Value;

namespace {

const std::string DIR = std::string(TOVASI_SHARED_FIXTURES) + "/nrbf/";
const std::string MODEL = "ImageRecognition.SVMTrainedModelBinary";
const std::string DATA = "ImageRecognition.TrainedData";
const std::string VECTOR = "ImageRecognition.TrainedData+SupportVector";

// Names the record types and classes that Read may accept; a stream that uses another one fails.
// Tests change their own returned copy, so an addition or removal does not reach other tests.
Nrbf::ReadOptions ModelOptions() {
    Nrbf::ReadOptions o;
    o.records = {RecordType::ClassWithId,
                 RecordType::ClassWithMembersAndTypes,
                 RecordType::SystemClassWithMembersAndTypes,
                 RecordType::BinaryObjectString,
                 RecordType::BinaryArray,
                 RecordType::MemberReference,
                 RecordType::ObjectNull,
                 RecordType::ObjectNullMultiple,
                 RecordType::ObjectNullMultiple256,
                 RecordType::ArraySinglePrimitive,
                 RecordType::ArraySingleObject};
    o.classes = {MODEL, DATA, VECTOR, "System.Collections.Generic.List`1[[" + DATA + "]]"};
    // With this set, a chain of references that returns to its start is refused, which the cycle
    // case below relies on. One object referenced from two places is still accepted.
    o.acyclic = true;
    return o;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    std::string error;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(Platform::Gzip::ReadFile(path, b, error)) << error;
    return b;
}

// The model's values in the shape of the fixtures' json files.
Platform::Json ModelJson(const Nrbf::Graph& g) {
    std::string e;
    bool isNull = false;
    const Nrbf::Object* root = g.ClassOf(Value::Ref(g.rootId), MODEL, e);
    // Failures come back as json that holds only an error entry, so the caller's comparison with
    // the fixture shows the reason.
    if (!root) return {{"error", e}};
    EXPECT_TRUE(root->Member("trainedSVMs") && root->Member("trainedSVMs")->IsNull());
    std::vector<Value> items;
    if (!g.ListItems(*root->Member("TrainedData"), items, isNull, e)) return {{"error", e}};
    Platform::Json list = Platform::Json::array();
    for (const Value& item : items) {
        const Nrbf::Object* d = g.ClassOf(item, DATA, e);
        if (!d) return {{"error", e}};
        Platform::Json j;
        std::string symbol;
        std::vector<double> weights;
        g.StringOf(*d->Member("Symbol"), symbol, isNull, e);
        g.DoublesOf(*d->Member("Weights"), weights, isNull, e);
        j["Symbol"] = symbol;
        j["Threshold"] = d->Member("Threshold")->AsDouble();
        j["Weights"] = weights;
        Platform::Json vectors = Platform::Json::array();
        const Nrbf::Object* arr = g.ObjectArrayOf(*d->Member("SupportVectorsForSerialize"), isNull, e);
        // The vectors are kept as plain doubles for a second comparison: where the jagged array is
        // present, its row k must equal the vector of object k.
        std::vector<std::vector<double>> rows;
        for (const Value& sv : arr->members) {
            const Nrbf::Object* v = g.ClassOf(sv, VECTOR, e);
            if (!v) return {{"error", e}};
            std::vector<double> vec;
            g.DoublesOf(*v->Member("Vector"), vec, isNull, e);
            vectors.push_back(vec);
            rows.push_back(vec);
        }
        j["SupportVectorsForSerialize"] = vectors;
        const Nrbf::Object* jag = g.ObjectArrayOf(*d->Member("SupportVectors"), isNull, e);
        // isNull has to be read here, since the DoublesOf calls below overwrite it.
        j["SupportVectorsPresent"] = !isNull;
        if (jag) {
            EXPECT_EQ(jag->arrayType, Nrbf::BinaryArrayType::Jagged);
            for (std::size_t k = 0; k < jag->members.size(); ++k) {
                std::vector<double> row;
                g.DoublesOf(jag->members[k], row, isNull, e);
                EXPECT_EQ(row, rows.at(k));
            }
        }
        list.push_back(j);
    }
    return {{"TrainedData", list}};
}

std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DIR))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // directory_iterator has no fixed order; sorting makes the fixtures run in the same order
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

class NrbfTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(NrbfTest, ReadsEveryFixtureAndWritesItBackTheSame) {
    std::vector<std::string> names = FixtureNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        std::ifstream jf(DIR + name + ".json");
        Platform::Json expected = Platform::Json::parse(jf);
        Nrbf::Graph g;
        std::string error;
        ASSERT_TRUE(Nrbf::Read(ReadBytes(DIR + name + ".bat"), ModelOptions(), g, error)) << name << ": " << error;
        EXPECT_EQ(ModelJson(g), expected) << name;

        std::vector<std::uint8_t> written;
        ASSERT_TRUE(Nrbf::Write(g, written, error)) << name << ": " << error;
        Nrbf::Graph back;
        // The rewritten stream is judged by its values, not by its bytes, so Write may number or
        // group records differently from the source.
        ASSERT_TRUE(Nrbf::Read(written, ModelOptions(), back, error)) << name << ": " << error;
        EXPECT_EQ(ModelJson(back), expected) << name;
    }
}

TEST_F(NrbfTest, GzippedFixtureIsTheSameStream) {
    std::vector<std::uint8_t> plain, out;
    std::string error;
    ASSERT_TRUE(Platform::Gzip::Decompress(ReadBytes(DIR + "model-hog.bat.gzip"), out, error)) << error;
    EXPECT_EQ(out, ReadBytes(DIR + "model-hog.bat"));
}

TEST_F(NrbfTest, BuiltGraphRoundTripsWithSharedStringsAndNullRuns) {
    Nrbf::Graph g;
    std::string lib = Nrbf::LibraryName("Game");
    auto meta = Nrbf::ClassMetadata::Make("Game.Node", lib,
                                          {{"Name", Nrbf::MemberType::String()},
                                           {"Count", Nrbf::MemberType::Primitive(Nrbf::PrimitiveType::Int32)},
                                           {"Scale", Nrbf::MemberType::Primitive(Nrbf::PrimitiveType::Single)},
                                           {"Flag", Nrbf::MemberType::Primitive(Nrbf::PrimitiveType::Boolean)},
                                           {"Next", Nrbf::MemberType::Class("Game.Node", lib)}});
    // One string object, referenced by both nodes. Its two characters take six bytes in UTF-8, so
    // a length counted in characters would not survive the round trip.
    std::int32_t name = g.AddString("共有");
    std::int32_t leaf =
        g.AddClass(meta, {Value::Ref(name), Value::Int32(-7), Value::Single(0.5f), Value::Bool(true), Value::Null()});
    std::int32_t head =
        g.AddClass(meta, {Value::Ref(name), Value::Int32(3), Value::Single(2.f), Value::Bool(false), Value::Ref(leaf)});
    // Items 1 to 298 stay null. A run of 298 is more than the one-byte count of
    // ObjectNullMultiple256 can hold, so a single run needs the wider record.
    std::vector<Value> items(300, Value::Null());
    items[0] = Value::Ref(head);
    items[299] = Value::Ref(leaf);
    g.rootId = g.AddList("Game.Node", lib, items);

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Nrbf::Write(g, bytes, error)) << error;
    Nrbf::ReadOptions opt = ModelOptions();
    opt.classes = {"Game.Node", "System.Collections.Generic.List`1[[Game.Node]]"};
    Nrbf::Graph back;
    ASSERT_TRUE(Nrbf::Read(bytes, opt, back, error)) << error;
    std::vector<Value> read;
    bool isNull = false;
    ASSERT_TRUE(back.ListItems(Value::Ref(back.rootId), read, isNull, error)) << error;
    ASSERT_EQ(read.size(), 300u);
    for (std::size_t k = 1; k < 299; ++k) EXPECT_TRUE(read[k].IsNull());
    const Nrbf::Object* h = back.ClassOf(read[0], "Game.Node", error);
    const Nrbf::Object* l = back.ClassOf(read[299], "Game.Node", error);
    ASSERT_TRUE(h && l);
    // The leaf is reached through the list and through the head's Next; equal ids show that it
    // came back as one object and not as two copies.
    EXPECT_EQ(h->Member("Next")->ref, l->id);
    EXPECT_EQ(h->Member("Name")->ref, l->Member("Name")->ref);  // one string, referenced twice
    EXPECT_EQ(back.Deref(*h->Member("Name"))->text, "共有");
    EXPECT_EQ(l->Member("Count")->AsInt64(), -7);
    EXPECT_FLOAT_EQ(static_cast<float>(l->Member("Scale")->AsDouble()), 0.5f);
    EXPECT_EQ(l->Member("Flag")->AsInt64(), 1);
}

// Hand-made streams: header, a library, then `body`, then the end record.
std::vector<std::uint8_t> Stream(std::vector<std::uint8_t> body, bool end = true) {
    std::vector<std::uint8_t> s = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0,
                                   0, 0, 0, 0, 0, 12,   2,    0,    0,    0, 1, 'L'};
    s.insert(s.end(), body.begin(), body.end());
    if (end) s.push_back(11);
    return s;
}

// A class record "Game.Node" (id) with one Object member "Next" and that member's bytes.
std::vector<std::uint8_t> NodeRecord(std::uint8_t id, std::vector<std::uint8_t> member) {
    std::vector<std::uint8_t> r = {5, id, 0, 0, 0, 9,   'G', 'a', 'm', 'e', '.', 'N', 'o', 'd', 'e',
                                   1, 0,  0, 0, 4, 'N', 'e', 'x', 't', 2,   2,   0,   0,   0};
    // The member's bytes come last, so whatever follows them in the stream is a new record. With
    // no member bytes the record stays open, and the next record appended becomes the value of
    // Next.
    r.insert(r.end(), member.begin(), member.end());
    return r;
}

TEST_F(NrbfTest, HostileStreamsGiveClearErrors) {
    Nrbf::ReadOptions opt = ModelOptions();
    opt.classes.insert("Game.Node");
    std::vector<std::uint8_t> deep;
    // Each of the 200 heads is the Next value of the one before, so nesting grows by one per
    // record. The ids run from 1 to 200 and still fit in a byte.
    for (int k = 0; k < 200; ++k) {
        std::vector<std::uint8_t> head = NodeRecord(static_cast<std::uint8_t>(k + 1), {});
        deep.insert(deep.end(), head.begin(), head.end());
    }
    // Gives the innermost Next a value, so that depth is the only thing wrong with the stream.
    deep.push_back(10);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expect;
    };
    // The three huge cases announce a length far beyond the few bytes that follow, and must be
    // refused for that length. Where an error carries a number, it is the one in the bytes: a
    // reference to 7 gives undefined object 7.
    std::vector<Case> cases = {
        {"huge primitive array", Stream({15, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 6}), "exceed"},
        {"huge object array", Stream({16, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 14, 0xff, 0xff, 0xff, 0x7f}), "exceed"},
        {"huge string", Stream({6, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07}), "exceeds"},
        {"deep nesting", Stream(deep), "nested too deeply"},
        {"cycle", Stream(NodeRecord(1, {9, 1, 0, 0, 0})), "reference cycle"},
        {"dangling reference", Stream(NodeRecord(1, {9, 7, 0, 0, 0})), "undefined object 7"},
        {"foreign class", Stream({5, 1, 0, 0, 0, 3, 'E', 'v', 'l', 0, 0, 0, 0, 2, 0, 0, 0}),
         "class Evl is not accepted"},
        {"record not named", Stream({21, 0, 0, 0, 0}), "unexpected record type 21"},
        {"duplicate id", Stream({6, 1, 0, 0, 0, 1, 'a', 6, 1, 0, 0, 0, 1, 'b'}), "defined twice"},
        {"no end record", Stream({6, 1, 0, 0, 0, 1, 'a'}, false), "truncated"},
        {"not a stream", {'P', 'K', 3, 4}, "not a binary object stream"},
        {"null run in a member", Stream(NodeRecord(1, {13, 2})), "null run outside an array"},
    };
    Nrbf::ReadOptions noNullRuns = opt;
    // The null run of the last case above has an accepted type but stands in the wrong place. The
    // one below sits in an array, where it belongs, and fails only because its type is no longer
    // on the list.
    noNullRuns.records.erase(RecordType::ObjectNullMultiple256);
    for (const Case& c : cases) {
        Nrbf::Graph g;
        std::string error;
        EXPECT_FALSE(Nrbf::Read(c.bytes, opt, g, error)) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(g.objects.empty()) << c.name;
    }
    std::string error;
    Nrbf::Graph g;
    EXPECT_FALSE(Nrbf::Read(Stream({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 2}), noNullRuns, g, error));
    EXPECT_NE(error.find("record type 13 is not accepted"), std::string::npos) << error;
}

TEST_F(NrbfTest, EveryTruncationOfAFixtureFails) {
    std::vector<std::uint8_t> bytes = ReadBytes(DIR + "model-tiny.bat");
    // Tries each proper prefix, from no bytes at all to all but the last one. The ASSERT stops at
    // the first length that is wrongly accepted and prints it.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Nrbf::Graph g;
        std::string error;
        ASSERT_FALSE(Nrbf::Read(std::span(bytes.data(), n), ModelOptions(), g, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

}  // namespace
