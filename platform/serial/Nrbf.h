#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

// The .NET binary object stream ([MS-NRBF]): a generic graph of records, read and written.
// The reader is strict: it accepts only the record kinds and class names its caller names,
// bounds every length by the bytes that remain and by explicit limits, and reports anything
// else as an error. A data file is only ever read as data, never used to build arbitrary types.
namespace Platform::Nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class BinaryArrayType : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

// A member or element slot: null, a primitive, or a reference to an object of the graph.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType prim = PrimitiveType::None;
    std::int32_t ref = 0;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
    };
    Value() : i(0) {}

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id);
    static Value Bool(bool b);
    static Value Int32(std::int32_t v);
    static Value Int64(std::int64_t v);
    static Value Double(double v);
    static Value Single(float v);
    static Value Of(PrimitiveType type, std::int64_t bits);

    bool IsNull() const { return kind == Kind::Null; }
    bool IsRef() const { return kind == Kind::Reference; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }
    // Numeric reading of any primitive (integers widened, floats as double).
    double AsDouble() const;
    std::int64_t AsInt64() const;
};

// The declared type of one member or of an array's elements.
struct MemberType {
    BinaryType type = BinaryType::Object;
    PrimitiveType prim = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                     // SystemClass, Class
    std::string library;                       // Class: the library's name

    static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(lib)};
    }
    bool operator==(const MemberType&) const = default;
};

// A class's name, library and members (shared by every object of the class).
struct ClassMetadata {
    std::string name;
    std::string library;  // empty for a system class
    bool system = false;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;

    int IndexOf(const std::string& member) const;
    static std::shared_ptr<const ClassMetadata> Make(std::string name, std::string library,
                                                     std::vector<std::pair<std::string, MemberType>> members);
    static std::shared_ptr<const ClassMetadata> MakeSystem(std::string name,
                                                           std::vector<std::pair<std::string, MemberType>> members);
};

// How an array of references was written.
enum class ArrayForm : std::uint8_t { SingleObject, SingleString, Binary };

struct Object {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, ObjectArray };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    // Class
    std::shared_ptr<const ClassMetadata> meta;
    std::vector<Value> members;  // Class: aligned with meta->memberNames; arrays: the elements
    // String
    std::string text;
    // Arrays
    PrimitiveType elementPrim = PrimitiveType::None;  // PrimitiveArray
    ArrayForm form = ArrayForm::SingleObject;         // ObjectArray
    BinaryArrayType arrayType = BinaryArrayType::Single;
    MemberType elementType;  // ObjectArray written as Binary

    const Value* Member(const std::string& name) const;
};

// One object graph: its objects by id and its root.
class Graph {
public:
    std::int32_t rootId = 0;  // 0: null root
    std::map<std::int32_t, Object> objects;

    const Object* Find(std::int32_t id) const;
    const Object* Deref(const Value& v) const;  // the object a reference names, else null
    const Object* Root() const { return Find(rootId); }

    // Typed access with an error when the shape is not the expected one.
    const Object* ClassOf(const Value& v, const std::string& className, std::string& error) const;
    bool StringOf(const Value& v, std::string& out, bool& isNull, std::string& error) const;
    bool DoublesOf(const Value& v, std::vector<double>& out, bool& isNull, std::string& error) const;
    // Elements of an array of references (null when the value is null).
    const Object* ObjectArrayOf(const Value& v, bool& isNull, std::string& error) const;
    // The items of a System.Collections.Generic.List`1 record (its first `_size` items).
    bool ListItems(const Value& v, std::vector<Value>& out, bool& isNull, std::string& error) const;

    // Building a graph to write. Ids are given in order from 1.
    std::int32_t AddString(std::string text);
    std::int32_t AddClass(std::shared_ptr<const ClassMetadata> meta, std::vector<Value> members);
    std::int32_t AddPrimitiveArray(PrimitiveType type, std::vector<Value> elements);
    std::int32_t AddDoubleArray(std::span<const double> values);
    std::int32_t AddObjectArray(std::vector<Value> elements, ArrayForm form, MemberType elementType = {},
                                BinaryArrayType arrayType = BinaryArrayType::Single);
    // A System.Collections.Generic.List`1 of `itemClass` (from `library`) holding `items`.
    std::int32_t AddList(const std::string& itemClass, const std::string& library, std::vector<Value> items);

private:
    std::int32_t Next();
    std::int32_t m_nextId = 1;
};

struct ReadOptions {
    // Record kinds accepted besides the header, libraries and the end record.
    std::set<RecordType> records;
    // Class names accepted for class records, compared after NormalizeTypeName.
    std::set<std::string> classes;
    std::size_t maxObjects = 1u << 20;
    std::size_t maxElements = 1u << 22;  // all array elements together
    std::size_t maxStringBytes = 1u << 20;
    std::size_t maxMembers = 1024;
    std::size_t maxDepth = 64;
    // Reject graphs in which an object reaches itself (shared objects stay allowed).
    bool acyclic = false;
};

// Strips assembly qualifications from generic arguments, so that
// "List`1[[A.B, Lib, Version=...]]" reads "List`1[[A.B]]".
std::string NormalizeTypeName(const std::string& name);
// The name of a generic list of `itemClass` from `library`, as the formatter writes it.
std::string ListClassName(const std::string& itemClass, const std::string& library);
// The formatter's full library name of an assembly with no version or key.
std::string LibraryName(const std::string& assembly);

bool Read(std::span<const std::uint8_t> bytes, const ReadOptions& options, Graph& out, std::string& error);
// Writes the part of the graph reachable from its root; false with `error` on an
// inconsistent graph (a member that does not fit its declared type, a missing object).
bool Write(const Graph& graph, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace Platform::Nrbf
