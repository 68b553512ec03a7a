/*
 * Checks the path from a type's Reflect method to JSON text and on to assets loaded from files.
 * Reflect hands each field to a visitor under its key, and the same method serves both writing and
 * reading, so the structs here act as small schemas with known defaults. The enum tables supply
 * names and parsing, and type names and registration let a file choose a subtype through "$type".
 * The resource tests then check that one path gives one shared instance, that loads can finish a
 * frame later, and that prefab copies are independent of their template.
 */
#include <memory>

#include "platform/core/Find.h"
#include "platform/serial/Json.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTests {

// The explicit values matter: JSON stores the number, so Fast is written as 2, and renumbering
// would change what saved text means.
enum class Mode { Off = 0, Slow = 1, Fast = 2 };
PLATFORM_ENUM(Mode, Off, Slow, Fast)

// Enough members to pass the preprocessor's repetition limits of a naive table.
enum class Many {
    M0 = 0,
    M1 = 1,
    M2 = 2,
    M3 = 3,
    M4 = 4,
    M5 = 5,
    M6 = 6,
    M7 = 7,
    M8 = 8,
    M9 = 9,
    M10 = 10,
    M11 = 11,
    M12 = 12,
    M13 = 13,
    M14 = 14,
    M15 = 15,
    M16 = 16,
    M17 = 17,
    M18 = 18,
    M19 = 19,
    M20 = 20,
    M21 = 21,
    M22 = 22,
    M23 = 23,
    M24 = 24,
    M25 = 25,
    M26 = 26,
    M27 = 27,
    M28 = 28,
    M29 = 29,
    M30 = 30,
    M31 = 31,
    M32 = 32,
    M33 = 33,
    M34 = 34,
    M35 = 35,
    M36 = 36,
    M37 = 37,
    M38 = 38,
    M39 = 39,
    M40 = 40,
    M41 = 41,
    M42 = 42,
    M43 = 43,
    M44 = 44,
    M45 = 45,
    M46 = 46,
    M47 = 47,
    M48 = 48,
    M49 = 49,
    M50 = 50,
    M51 = 51,
    M52 = 52,
    M53 = 53,
    M54 = 54,
    M55 = 55,
    M56 = 56,
    M57 = 57,
    M58 = 58,
    M59 = 59,
    M60 = 60,
    M61 = 61,
    M62 = 62,
    M63 = 63,
    M64 = 64,
    M65 = 65,
    M66 = 66,
    M67 = 67,
    M68 = 68,
    M69 = 69,
    M70 = 70,
    M71 = 71,
    M72 = 72,
    M73 = 73,
    M74 = 74,
    M75 = 75,
    M76 = 76,
    M77 = 77,
    M78 = 78,
    M79 = 79,
    M80 = 80,
    M81 = 81,
    M82 = 82,
    M83 = 83,
    M84 = 84,
    M85 = 85,
    M86 = 86,
    M87 = 87,
    M88 = 88,
    M89 = 89,
    M90 = 90,
    M91 = 91,
    M92 = 92,
    M93 = 93,
    M94 = 94,
    M95 = 95,
    M96 = 96,
    M97 = 97,
    M98 = 98,
    M99 = 99,
    M100 = 100,
    M101 = 101,
    M102 = 102,
    M103 = 103,
    M104 = 104,
    M105 = 105,
    M106 = 106,
    M107 = 107,
    M108 = 108,
    M109 = 109,
    M110 = 110,
    M111 = 111,
    M112 = 112,
    M113 = 113,
    M114 = 114,
    M115 = 115,
    M116 = 116,
    M117 = 117,
    M118 = 118,
    M119 = 119,
    M120 = 120,
    M121 = 121,
    M122 = 122,
    M123 = 123,
    M124 = 124,
    M125 = 125,
    M126 = 126,
    M127 = 127,
    M128 = 128,
    M129 = 129,
    M130 = 130,
    M131 = 131,
    M132 = 132,
    M133 = 133,
    M134 = 134,
    M135 = 135,
    M136 = 136,
    M137 = 137,
    M138 = 138,
    M139 = 139,
    M140 = 140,
    M141 = 141,
    M142 = 142,
    M143 = 143,
    M144 = 144,
    M145 = 145,
    M146 = 146,
    M147 = 147,
    M148 = 148,
    M149 = 149,
    M150 = 150,
    M151 = 151,
    M152 = 152,
    M153 = 153,
    M154 = 154,
    M155 = 155,
    M156 = 156,
    M157 = 157,
    M158 = 158,
    M159 = 159,
    M160 = 160,
    M161 = 161,
    M162 = 162,
    M163 = 163,
    M164 = 164,
    M165 = 165,
    M166 = 166,
    M167 = 167,
    M168 = 168,
    M169 = 169,
    M170 = 170,
    M171 = 171,
    M172 = 172,
    M173 = 173,
    M174 = 174,
    M175 = 175,
    M176 = 176,
    M177 = 177,
    M178 = 178,
    M179 = 179,
    M180 = 180,
    M181 = 181,
    M182 = 182,
    M183 = 183,
    M184 = 184,
    M185 = 185,
    M186 = 186,
    M187 = 187,
    M188 = 188,
    M189 = 189,
    M190 = 190,
    M191 = 191,
    M192 = 192,
    M193 = 193,
    M194 = 194,
    M195 = 195,
    M196 = 196,
    M197 = 197,
    M198 = 198,
    M199 = 199,
    M200 = 200,
    M201 = 201,
    M202 = 202,
    M203 = 203,
    M204 = 204,
    M205 = 205,
    M206 = 206,
    M207 = 207,
    M208 = 208,
    M209 = 209,
    M210 = 210,
    M211 = 211,
    M212 = 212,
    M213 = 213,
    M214 = 214,
    M215 = 215,
    M216 = 216,
    M217 = 217,
    M218 = 218,
    M219 = 219,
    M220 = 220,
    M221 = 221,
    M222 = 222,
    M223 = 223,
    M224 = 224,
    M225 = 225,
    M226 = 226,
    M227 = 227,
    M228 = 228,
    M229 = 229,
    M230 = 230,
    M231 = 231,
    M232 = 232,
    M233 = 233,
    M234 = 234,
    M235 = 235,
    M236 = 236,
    M237 = 237,
    M238 = 238,
    M239 = 239,
    M240 = 240,
    M241 = 241,
    M242 = 242,
    M243 = 243,
    M244 = 244,
    M245 = 245,
    M246 = 246,
    M247 = 247,
    M248 = 248,
    M249 = 249,
    M250 = 250,
    M251 = 251,
    M252 = 252,
    M253 = 253,
    M254 = 254,
    M255 = 255,
    M256 = 256,
    M257 = 257,
    M258 = 258,
    M259 = 259,
    M260 = 260,
    M261 = 261,
    M262 = 262,
    M263 = 263,
    M264 = 264,
    M265 = 265,
    M266 = 266,
    M267 = 267,
    M268 = 268,
    M269 = 269,
    M270 = 270,
    M271 = 271,
    M272 = 272,
    M273 = 273,
    M274 = 274,
    M275 = 275,
    M276 = 276,
    M277 = 277,
    M278 = 278,
    M279 = 279,
    M280 = 280,
    M281 = 281,
    M282 = 282,
    M283 = 283,
    M284 = 284,
    M285 = 285,
    M286 = 286,
    M287 = 287,
    M288 = 288,
    M289 = 289,
    M290 = 290,
    M291 = 291,
    M292 = 292,
    M293 = 293,
    M294 = 294,
    M295 = 295,
    M296 = 296,
    M297 = 297,
    M298 = 298,
    M299 = 299
};
// The names are repeated by hand because the enum's own declaration cannot be walked by the macro.
// A new enumerator has to be added here too, and the size check of 300 below has to follow.
PLATFORM_ENUM(Many, M0, M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12, M13, M14, M15, M16, M17, M18, M19, M20, M21,
              M22, M23, M24, M25, M26, M27, M28, M29, M30, M31, M32, M33, M34, M35, M36, M37, M38, M39, M40, M41, M42,
              M43, M44, M45, M46, M47, M48, M49, M50, M51, M52, M53, M54, M55, M56, M57, M58, M59, M60, M61, M62, M63,
              M64, M65, M66, M67, M68, M69, M70, M71, M72, M73, M74, M75, M76, M77, M78, M79, M80, M81, M82, M83, M84,
              M85, M86, M87, M88, M89, M90, M91, M92, M93, M94, M95, M96, M97, M98, M99, M100, M101, M102, M103, M104,
              M105, M106, M107, M108, M109, M110, M111, M112, M113, M114, M115, M116, M117, M118, M119, M120, M121,
              M122, M123, M124, M125, M126, M127, M128, M129, M130, M131, M132, M133, M134, M135, M136, M137, M138,
              M139, M140, M141, M142, M143, M144, M145, M146, M147, M148, M149, M150, M151, M152, M153, M154, M155,
              M156, M157, M158, M159, M160, M161, M162, M163, M164, M165, M166, M167, M168, M169, M170, M171, M172,
              M173, M174, M175, M176, M177, M178, M179, M180, M181, M182, M183, M184, M185, M186, M187, M188, M189,
              M190, M191, M192, M193, M194, M195, M196, M197, M198, M199, M200, M201, M202, M203, M204, M205, M206,
              M207, M208, M209, M210, M211, M212, M213, M214, M215, M216, M217, M218, M219, M220, M221, M222, M223,
              M224, M225, M226, M227, M228, M229, M230, M231, M232, M233, M234, M235, M236, M237, M238, M239, M240,
              M241, M242, M243, M244, M245, M246, M247, M248, M249, M250, M251, M252, M253, M254, M255, M256, M257,
              M258, M259, M260, M261, M262, M263, M264, M265, M266, M267, M268, M269, M270, M271, M272, M273, M274,
              M275, M276, M277, M278, M279, M280, M281, M282, M283, M284, M285, M286, M287, M288, M289, M290, M291,
              M292, M293, M294, M295, M296, M297, M298, M299)

struct Inner {
    int Count = 1;
    // The visitor receives the field by reference, so one method can either read the value out or
    // write a new one in. The string is the JSON key; renaming it breaks text that was saved under
    // the old key.
    template <class V>
    void Reflect(V& v) {
        v("Count", Count);
    }
};

struct Record {
    int Chapter = 3;
    // 0.1 has no exact binary form, which makes it a good check that floats are written in their
    // shortest form and not with stray digits.
    float Ratio = 0.1f;
    bool On = true;
    std::string Title = "start";
    Mode Speed = Mode::Slow;
    std::vector<int> Steps{1, 2};
    Inner Nested;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Ratio", Ratio);
        v("On", On);
        v("Title", Title);
        v("Speed", Speed);
        v("Steps", Steps);
        // Inner has its own Reflect, so this field becomes an object inside the object, reached as
        // j["Nested"]["Count"].
        v("Nested", Nested);
    }
};

class GameSettings : public Platform::Asset {
public:
    float Speed = 1;
    std::string Title;
    // The type is qualified because the member has the same name; a plain Mode would change its
    // meaning within the class, which C++ does not allow.
    CoreTests::Mode Mode = CoreTests::Mode::Off;
    template <class V>
    void Reflect(V& v) {
        v("Speed", Speed);
        v("Title", Title);
        v("Mode", Mode);
    }
};

class SpecialSettings : public GameSettings {
public:
    // Written with a dot, the same form that TypeFullName yields for Record, which declares no
    // such constant.
    static constexpr const char* TYPE_FULL_NAME = "CoreTests.SpecialSettings";
    int Extra = 0;
    template <class V>
    void Reflect(V& v) {
        // Reflect is a template and so cannot be virtual; the base fields are visited only because
        // of this call. Without it a loaded SpecialSettings would keep the defaults for Speed,
        // Title and Mode.
        GameSettings::Reflect(v);
        v("Extra", Extra);
    }
};

}  // namespace CoreTests

// Registration lets a settings file name this subtype while the caller asks only for GameSettings.
// The base needs no entry here for that, since callers pass it as the template argument.
PLATFORM_REGISTER_ASSET(CoreTests::SpecialSettings)

namespace CoreTests {
namespace {

using namespace Platform;

using SerialTest = CoreTest;

TEST_F(SerialTest, EnumTablesAndTypeNames) {
    EXPECT_EQ(EnumTable<Mode>().size(), 3u);
    EXPECT_STREQ(EnumName(Mode::Fast), "Fast");
    // A value outside the table is not an error: it is turned into its digits.
    EXPECT_EQ(EnumToString(static_cast<Mode>(9)), "9");
    Mode m = Mode::Off;
    // The third argument makes the match ignore case. Without it, as two lines below, "slow" does
    // not match Slow.
    EXPECT_TRUE(EnumParse("slow", m, true));
    EXPECT_EQ(m, Mode::Slow);
    EXPECT_FALSE(EnumParse("slow", m));
    ASSERT_EQ(EnumTable<Many>().size(), 300u);
    EXPECT_STREQ(EnumName(Many::M299), "M299");
    Many last = Many::M0;
    // 257 lies beyond one byte, so a table that kept values in eight bits would give 1 here.
    EXPECT_TRUE(EnumParse("M257", last));
    EXPECT_EQ(static_cast<int>(last), 257);

    EXPECT_EQ(TypeFullName<Record>(), "CoreTests.Record");
    EXPECT_EQ(TypeShortName<Record>(), "Record");
    EXPECT_EQ(TypeFullName<SpecialSettings>(), "CoreTests.SpecialSettings");
    EXPECT_EQ(TypeFullName<Probe>(), "CoreTests.Probe");
    EXPECT_EQ(MakeProbe("P")->ToString(), "P (Probe)");
}

TEST_F(SerialTest, JsonByFieldName) {
    Record r;
    // The values set here differ from Record's defaults, so a field that was skipped in either
    // direction would show up after the round trip.
    r.Steps = {4, 5, 6};
    r.Nested.Count = 9;
    r.Speed = Mode::Fast;
    Json j = Json::parse(JsonUtility::ToJson(r));
    EXPECT_EQ(j["Chapter"], 3);
    EXPECT_EQ(j["Speed"], 2) << "enums as numbers";
    EXPECT_EQ(j["Nested"]["Count"], 9);
    EXPECT_EQ(j["Steps"], Json::array({4, 5, 6}));
    // The trailing comma is part of the check: it rules out a longer number such as 0.10000000149.
    // It also ties the test to compact output and to Ratio not being the last field.
    EXPECT_NE(JsonUtility::ToJson(r).find("\"Ratio\":0.1,"), std::string::npos) << "floats in shortest form";
    Record back = JsonUtility::FromJson<Record>(JsonUtility::ToJson(r));
    EXPECT_EQ(back.Steps, r.Steps);
    EXPECT_EQ(back.Nested.Count, 9);
    EXPECT_EQ(back.Speed, Mode::Fast);
    EXPECT_FLOAT_EQ(back.Ratio, 0.1f);

    LogCapture log;
    Record kept;
    kept.Title = "mine";
    // Wrong kinds do not make the call fail. Chapter is applied, while Title, Steps and On each
    // keep their value and log one warning, which gives the three "[Json]" warnings counted below.
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(R"({"Chapter": 8, "Title": 5, "Steps": "x", "On": "yes"})", kept));
    EXPECT_EQ(kept.Chapter, 8);
    EXPECT_EQ(kept.Title, "mine") << "a field of the wrong kind keeps its value";
    EXPECT_EQ(kept.Steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(kept.On);
    EXPECT_FLOAT_EQ(kept.Ratio, 0.1f) << "a missing key keeps the default";
    EXPECT_EQ(log.Count("'Title'", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("[Json]", LogLevel::Warning), 3);
    // Text that does not parse is the case that returns false. The object is left as it was, so
    // Chapter is still 8, and the third argument is the label that appears in the error.
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("{ nope", kept, "save.json"));
    EXPECT_TRUE(log.Contains("save.json", LogLevel::Error));
    EXPECT_EQ(kept.Chapter, 8);
}

// Covers one field of each numeric kind. The defaults of i, b, f and l are non-zero, so a refused
// number that was stored as zero would be noticed; m starts at Off, which is zero, and relies on
// the warning count instead.
struct NumberFields {
    int i = 7;
    unsigned char b = 1;
    float f = 2;
    long long l = 3;
    Mode m = Mode::Off;
    template <class V>
    void Reflect(V& v) {
        v("i", i);
        v("b", b);
        v("f", f);
        v("l", l);
        v("m", m);
    }
};

// Numbers that do not fit their field are refused and the field keeps its value; none wraps or
// reaches an out-of-range cast.
TEST_F(SerialTest, NumbersTooLargeForTheirFieldAreRefused) {
    // One input and the state expected of the numeric fields after it, including those the input
    // does not mention. b is an int here, so that 255 is compared as a number.
    struct Case {
        const char* json;
        int i;
        int b;
        float f;
        long long l;
        bool refused;
    };
    // The limits are tried from both sides. A fraction is cut toward zero before the range counts,
    // so 2147483647.9 fits and -1.5 becomes -1, but 2147483648.0 does not fit. The int minimum is
    // spelled -2147483647 - 1 because 2147483648 alone is not an int literal. The large values are
    // picked for how they would wrap: 18446744073709551615 would turn into -1, 256 in a byte into
    // 0, and 4294967296 in 32 bits into 0.
    const Case cases[] = {
        {R"({"i": 2147483647})", 2147483647, 1, 2, 3, false},
        {R"({"i": -2147483648})", -2147483647 - 1, 1, 2, 3, false},
        {R"({"i": 2147483647.9})", 2147483647, 1, 2, 3, false},
        {R"({"i": 2147483648})", 7, 1, 2, 3, true},
        {R"({"i": 2147483648.0})", 7, 1, 2, 3, true},
        {R"({"i": -1e300})", 7, 1, 2, 3, true},
        {R"({"i": 18446744073709551615})", 7, 1, 2, 3, true},
        {R"({"b": 255, "i": -1.5})", -1, 255, 2, 3, false},
        {R"({"b": 256})", 7, 1, 2, 3, true},
        {R"({"b": -1})", 7, 1, 2, 3, true},
        {R"({"f": 1e300})", 7, 1, 2, 3, true},
        {R"({"l": 9223372036854775807})", 7, 1, 2, 9223372036854775807ll, false},
        {R"({"l": 9.3e18})", 7, 1, 2, 3, true},
        {R"({"m": 4294967296})", 7, 1, 2, 3, true},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so neither a warning nor a stored value carries over into
        // the next one.
        LogCapture log;
        NumberFields f;
        // A refused number still counts as a successful overwrite, because the text itself was
        // valid JSON.
        ASSERT_TRUE(JsonUtility::FromJsonOverwrite(c.json, f)) << c.json;
        EXPECT_EQ(f.i, c.i) << c.json;
        EXPECT_EQ(f.b, c.b) << c.json;
        EXPECT_FLOAT_EQ(f.f, c.f) << c.json;
        EXPECT_EQ(f.l, c.l) << c.json;
        EXPECT_EQ(f.m, Mode::Off) << c.json;
        // For the enum case this is the deciding check: wrapping to 0 would give Off, the same
        // value as keeping the default, and only the warning tells them apart.
        EXPECT_EQ(log.Count("in range", LogLevel::Warning), c.refused ? 1 : 0) << c.json;
    }
}

TEST_F(SerialTest, SettingsAssetsLoadOncePerPath) {
    auto a = Resources::Load<GameSettings>("Settings/Game");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->Speed, 2.5f);
    EXPECT_EQ(a->Title, "demo");
    EXPECT_EQ(a->Mode, Mode::Fast);
    EXPECT_EQ(a->Name(), "Game");
    a->Speed = 9;  // run-time writes are seen by every holder
    // Compares pointers, not contents: the second load must return the instance already held,
    // which is why the written 9 is visible through it.
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Game"), a);
    EXPECT_FLOAT_EQ(Resources::Load<GameSettings>("Settings/Game")->Speed, 9);

    // "$type" names the subtype; asking for the base or the subtype gives the same instance.
    auto base = Resources::Load<GameSettings>("Settings/Special");
    // The cast succeeds only if the object really was built as SpecialSettings; a plain
    // GameSettings filled from the same file would give null here.
    auto special = std::dynamic_pointer_cast<SpecialSettings>(base);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Extra, 7);
    EXPECT_EQ(Resources::Load<SpecialSettings>("Settings/Special"), special);

    LogCapture log;
    // An unknown "$type" falls back to the type the caller asked for, logs a warning and still
    // reads the fields. A file that is broken gives null and an error that names its path.
    auto unknown = Resources::Load<GameSettings>("Settings/UnknownType");
    ASSERT_NE(unknown, nullptr);
    EXPECT_FLOAT_EQ(unknown->Speed, 3);
    EXPECT_TRUE(log.Contains("NoSuchSettings", LogLevel::Warning));
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Settings/Broken", LogLevel::Error));
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Missing"), nullptr);
    // The second path would lead back to a file inside the content folder, yet it is refused as
    // well: the rule rejects the ".." step itself, not just where it ends up.
    for (const char* bad : {"../platform/Resources/Settings/Game", "Settings/../Settings/Game", "/etc/hostname"}) {
        EXPECT_EQ(Resources::Load<TextAsset>(bad), nullptr) << bad;
        EXPECT_TRUE(log.Contains(std::string("refused path outside the content folder: ") + bad, LogLevel::Error));
    }

    // A new run loads anew.
    Platform::Reset();
    // The changed instance is still held by a, so reading 2.5 again shows that the reset dropped
    // the cached entry and that the file was read anew.
    EXPECT_FLOAT_EQ(Resources::Load<GameSettings>("Settings/Game")->Speed, 2.5f);
}

TEST_F(SerialTest, AsyncLoadsTextAndTemplates) {
    // The request is never done at once, even for a small file; its result may be taken only after
    // a frame has passed.
    auto req = Resources::LoadAsync<TextAsset>("Texts/Hello");
    EXPECT_FALSE(req->IsDone());
    Frame();
    ASSERT_TRUE(req->IsDone());
    auto text = req->As<TextAsset>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello\nworld\n");
    // Async and direct loads share one cache, so both give the same instance.
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Hello"), text);

    auto prefab = Resources::Load<Prefab>("Prefabs/Crate");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->Root(), nullptr);
    EXPECT_FALSE(prefab->Root()->GetComponent<Probe>()->IsAwake()) << "a template never wakes";
    // Even a search that includes inactive objects finds nothing, so the template tree stays
    // outside the scenes being searched.
    EXPECT_TRUE(FindObjectsOfType<Probe>(true).empty());
    // The references inside the copy must point into the copy. Target and Other are therefore
    // compared with the Lid found under copy; a plain field copy would leave them aimed at the
    // template's Lid.
    SceneObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Crate(Clone)");
    auto* p = copy->GetComponent<Probe>();
    SceneObject* lid = copy->GetTransform()->Find("Lid")->Owner();
    EXPECT_EQ(p->Value, 5);
    EXPECT_EQ(p->Target.Get(), lid);
    EXPECT_EQ(p->Other.Get(), lid->GetComponent<Probe>());
    EXPECT_EQ(p->awakes, 1);
    EXPECT_FLOAT_EQ(lid->GetTransform()->Position().y, 1);
    // The copy's root and its Lid, each with a Probe; the template is again not counted.
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
    // Dropping the asset drops its template tree.
    Ref<SceneObject> root(prefab->Root());
    // This holder has to let go before the unload runs, or the asset would still be in use.
    prefab.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(root);
    // An instance does not depend on the asset it came from and outlives it.
    EXPECT_TRUE(copy->IsAlive());
}

}  // namespace
}  // namespace CoreTests
