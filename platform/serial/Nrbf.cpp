/*
 * Reads and writes object graphs in the .NET binary serialization format. Read fills a Graph,
 * keyed by object id, from bytes within the limits of its options, then checks the references and,
 * on request, looks for cycles. Write walks a Graph from its root and emits records under fresh
 * ids. Between the two stand calls that build a graph piece by piece and calls that pull typed
 * values out of one. A value names another object by id, so strings, arrays and class objects live
 * in the graph and not inside the value that uses them.
 */
#include "platform/serial/Nrbf.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace Platform::Nrbf {

// ---- values -------------------------------------------------------------------------------

Value Value::Ref(std::int32_t id) {
    // The id is not looked up here. If the graph has no such object, Deref gives null for this
    // value and the writer fails on it.
    Value v;
    v.kind = Kind::Reference;
    v.ref = id;
    return v;
}

// Only i is filled, so the floating-point factories pass 0 bits and then set d themselves.
Value Value::Of(PrimitiveType type, std::int64_t bits) {
    Value v;
    v.kind = Kind::Primitive;
    v.prim = type;
    v.i = bits;
    return v;
}

Value Value::Bool(bool b) { return Of(PrimitiveType::Boolean, b ? 1 : 0); }
Value Value::Int32(std::int32_t x) { return Of(PrimitiveType::Int32, x); }
Value Value::Int64(std::int64_t x) { return Of(PrimitiveType::Int64, x); }
Value Value::Double(double x) {
    Value v = Of(PrimitiveType::Double, 0);
    v.d = x;
    return v;
}
// The float is widened to double, which loses nothing, so Single and Double share the field d and
// differ only in prim.
Value Value::Single(float x) {
    Value v = Of(PrimitiveType::Single, 0);
    v.d = x;
    return v;
}

// A null or a reference reads as 0.0, so a caller that must tell those from a real zero tests the
// kind first. UInt64 goes through u so that values from 2^63 upward stay positive.
double Value::AsDouble() const {
    if (kind != Kind::Primitive) return 0.0;
    switch (prim) {
        case PrimitiveType::Double:
        case PrimitiveType::Single:
            return d;
        case PrimitiveType::UInt64:
            return static_cast<double>(u);
        default:
            return static_cast<double>(i);
    }
}

// Floating values are cut toward zero: 2.9 gives 2 and -2.9 gives -2. As in AsDouble, a value that
// is no primitive reads as zero.
std::int64_t Value::AsInt64() const {
    if (kind != Kind::Primitive) return 0;
    if (prim == PrimitiveType::Double || prim == PrimitiveType::Single) return static_cast<std::int64_t>(d);
    return i;
}

// ---- metadata -----------------------------------------------------------------------------

int ClassMetadata::IndexOf(const std::string& member) const {
    // A linear scan in declaration order; with duplicate names the first one wins. The index found
    // also serves for memberTypes and for the members of an object of this class.
    for (std::size_t k = 0; k < memberNames.size(); ++k)
        if (memberNames[k] == member) return static_cast<int>(k);
    return -1;
}

// Splits the pairs into two parallel lists, so names and types have equal length and the same
// order. The result is shared as const, which lets many objects point to one description.
static std::shared_ptr<const ClassMetadata> MakeMeta(std::string name, std::string library, bool system,
                                                     std::vector<std::pair<std::string, MemberType>> members) {
    auto meta = std::make_shared<ClassMetadata>();
    meta->name = std::move(name);
    meta->library = std::move(library);
    meta->system = system;
    for (auto& [n, t] : members) {
        meta->memberNames.push_back(std::move(n));
        meta->memberTypes.push_back(std::move(t));
    }
    return meta;
}

std::shared_ptr<const ClassMetadata> ClassMetadata::Make(std::string name, std::string library,
                                                         std::vector<std::pair<std::string, MemberType>> members) {
    return MakeMeta(std::move(name), std::move(library), false, std::move(members));
}

// System classes carry no library name; the writer sees the flag and leaves the library id out of
// their records.
std::shared_ptr<const ClassMetadata> ClassMetadata::MakeSystem(
    std::string name, std::vector<std::pair<std::string, MemberType>> members) {
    return MakeMeta(std::move(name), {}, true, std::move(members));
}

// Null means either that this is no class object or that the class has no such member. The index
// comes from the metadata and is not checked against members, so an object must hold one value per
// member name.
const Value* Object::Member(const std::string& name) const {
    if (kind != Kind::Class || !meta) return nullptr;
    int k = meta->IndexOf(name);
    return k < 0 ? nullptr : &members[static_cast<std::size_t>(k)];
}

// ---- names --------------------------------------------------------------------------------

std::string NormalizeTypeName(const std::string& name) {
    // Inside "[[...]]" generic arguments, drop everything from the first comma at bracket
    // depth two (the assembly part) up to the closing bracket of that argument.
    std::string out;
    // Worked example: "L[[A, x],[B, y]]" becomes "L[[A],[B]]". The commas behind A and B stand at
    // depth two and start a skip, while the comma between the arguments stands at depth one and is
    // kept.
    int depth = 0;
    bool skipping = false;
    for (char c : name) {
        // Depth is counted even while skipping, so brackets inside a skipped part cannot end the
        // skip early.
        if (c == '[') {
            ++depth;
            if (!skipping) out += c;
            continue;
        }
        if (c == ']') {
            // The skip has to end before the output test below, or the bracket that closes the
            // argument would be lost with the assembly part.
            if (skipping && depth == 2) skipping = false;
            --depth;
            if (!skipping) out += c;
            continue;
        }
        if (c == ',' && depth == 2) {
            skipping = true;
            continue;
        }
        if (!skipping) out += c;
    }
    return out;
}

// The full assembly name has a fixed shape with a zero version and no key; only the simple name
// varies.
std::string LibraryName(const std::string& assembly) {
    return assembly + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// The item class and its library fill the double brackets that NormalizeTypeName later shortens,
// so lists of one item class match whatever library text they carry.
std::string ListClassName(const std::string& itemClass, const std::string& library) {
    return "System.Collections.Generic.List`1[[" + itemClass + ", " + library + "]]";
}

// ---- graph access -------------------------------------------------------------------------

const Object* Graph::Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

// Nulls and primitives give null just as a dangling id does, so callers need a single test before
// they look at the object.
const Object* Graph::Deref(const Value& v) const { return v.IsRef() ? Find(v.ref) : nullptr; }

// Class names are compared after normalizing both sides, so a different assembly part in a generic
// argument does not matter. A null value is an error here, so optional objects need an IsNull test
// before the call.
const Object* Graph::ClassOf(const Value& v, const std::string& className, std::string& error) const {
    const Object* o = Deref(v);
    if (!o || o->kind != Object::Kind::Class || !o->meta) {
        error = "expected an object of class " + className;
        return nullptr;
    }
    if (NormalizeTypeName(o->meta->name) != NormalizeTypeName(className)) {
        error = "expected class " + className + ", found " + o->meta->name;
        return nullptr;
    }
    return o;
}

// Three outcomes: true with isNull set and empty text for a null, true with the text for a string,
// and false with an error for the rest. The caller has to look at isNull to tell a null from an
// empty string.
bool Graph::StringOf(const Value& v, std::string& out, bool& isNull, std::string& error) const {
    isNull = v.IsNull();
    out.clear();
    if (isNull) return true;
    const Object* o = Deref(v);
    if (!o || o->kind != Object::Kind::String) {
        error = "expected a string";
        return false;
    }
    out = o->text;
    return true;
}

bool Graph::DoublesOf(const Value& v, std::vector<double>& out, bool& isNull, std::string& error) const {
    isNull = v.IsNull();
    out.clear();
    if (isNull) return true;
    const Object* o = Deref(v);
    // Only the packed primitive form passes. An array of doubles that came in as a binary array
    // record is kept as an ObjectArray and is refused here.
    if (!o || o->kind != Object::Kind::PrimitiveArray || o->elementPrim != PrimitiveType::Double) {
        error = "expected an array of doubles";
        return false;
    }
    out.reserve(o->members.size());
    // The element type was checked for the whole array, so d can be read straight from each
    // element.
    for (const Value& e : o->members) out.push_back(e.d);
    return true;
}

// Null comes back both for a null value and for a wrong kind. isNull is true only in the first
// case, and error is set only in the second.
const Object* Graph::ObjectArrayOf(const Value& v, bool& isNull, std::string& error) const {
    isNull = v.IsNull();
    if (isNull) return nullptr;
    const Object* o = Deref(v);
    if (!o || o->kind != Object::Kind::ObjectArray) {
        error = "expected an array of objects";
        return nullptr;
    }
    return o;
}

bool Graph::ListItems(const Value& v, std::vector<Value>& out, bool& isNull, std::string& error) const {
    out.clear();
    isNull = v.IsNull();
    if (isNull) return true;
    const Object* list = Deref(v);
    // The prefix test accepts a list of whichever item class; callers that care about the items
    // check each one, for instance with ClassOf.
    if (!list || list->kind != Object::Kind::Class || !list->meta ||
        list->meta->name.rfind("System.Collections.Generic.List`1", 0) != 0) {
        error = "expected a list";
        return false;
    }
    const Value* items = list->Member("_items");
    const Value* size = list->Member("_size");
    if (!items || !size || !size->IsPrimitive()) {
        error = "list record without _items and _size";
        return false;
    }
    // Kept apart from isNull, which speaks of the list itself: a list without an item array is
    // still a list.
    bool itemsNull = false;
    const Object* arr = ObjectArrayOf(*items, itemsNull, error);
    std::int64_t n = size->AsInt64();
    // This test must come before the one on arr, since a null array leaves arr null without an
    // error text. Size 0 then gives an empty list.
    if (itemsNull) {
        if (n == 0) return true;
        error = "list with items but no item array";
        return false;
    }
    if (!arr) return false;
    // The item array may be longer than the list, as spare capacity. With 4 slots, a size of 3 is
    // fine and a size of 5 is refused. The negative test comes first because the cast would turn
    // -1 into a huge number.
    if (n < 0 || static_cast<std::size_t>(n) > arr->members.size()) {
        error = "list size " + std::to_string(n) + " outside its item array";
        return false;
    }
    // Copies the first n values only, so the unused slots at the end do not reach the caller.
    out.assign(arr->members.begin(), arr->members.begin() + n);
    return true;
}

// ---- graph building -----------------------------------------------------------------------

std::int32_t Graph::Next() {
    while (objects.count(m_nextId)) ++m_nextId;
    // Ids already in the graph were skipped by the loop above, so objects can be added to a graph
    // that was read from a stream without replacing one.
    return m_nextId++;
}

// Each call makes a new object, even for a text that is already there. To share one string, reuse
// the returned id in several Value::Ref.
std::int32_t Graph::AddString(std::string text) {
    std::int32_t id = Next();
    Object& o = objects[id];
    o.kind = Object::Kind::String;
    o.id = id;
    o.text = std::move(text);
    return id;
}

// The values have to match the metadata in number and order. Nothing is checked here; the writer
// refuses a wrong count, but Member relies on it without a test.
std::int32_t Graph::AddClass(std::shared_ptr<const ClassMetadata> meta, std::vector<Value> members) {
    std::int32_t id = Next();
    Object& o = objects[id];
    o.kind = Object::Kind::Class;
    o.id = id;
    o.meta = std::move(meta);
    o.members = std::move(members);
    return id;
}

// The elements should be primitives: the writer fails on a null or a reference among them, and
// converts the others to the array's type.
std::int32_t Graph::AddPrimitiveArray(PrimitiveType type, std::vector<Value> elements) {
    std::int32_t id = Next();
    Object& o = objects[id];
    o.kind = Object::Kind::PrimitiveArray;
    o.id = id;
    o.elementPrim = type;
    o.members = std::move(elements);
    return id;
}

// This is the form DoublesOf reads back.
std::int32_t Graph::AddDoubleArray(std::span<const double> values) {
    std::vector<Value> e;
    e.reserve(values.size());
    for (double d : values) e.push_back(Value::Double(d));
    return AddPrimitiveArray(PrimitiveType::Double, std::move(e));
}

// elementType and arrayType matter only for the Binary form; the two single forms are written
// without them.
std::int32_t Graph::AddObjectArray(std::vector<Value> elements, ArrayForm form, MemberType elementType,
                                   BinaryArrayType arrayType) {
    std::int32_t id = Next();
    Object& o = objects[id];
    o.kind = Object::Kind::ObjectArray;
    o.id = id;
    o.form = form;
    o.elementType = std::move(elementType);
    o.arrayType = arrayType;
    o.members = std::move(elements);
    return id;
}

std::int32_t Graph::AddList(const std::string& itemClass, const std::string& library, std::vector<Value> items) {
    // The count has to be taken before the items are moved into the array on the next line.
    std::int32_t size = static_cast<std::int32_t>(items.size());
    std::int32_t arr = AddObjectArray(std::move(items), ArrayForm::Binary, MemberType::Class(itemClass, library));
    // The description repeats the fields of the .NET list class: the item array, the count in use
    // and a change counter.
    auto meta = ClassMetadata::MakeSystem(ListClassName(itemClass, library),
                                          {{"_items", MemberType::Class(itemClass + "[]", library)},
                                           {"_size", MemberType::Primitive(PrimitiveType::Int32)},
                                           {"_version", MemberType::Primitive(PrimitiveType::Int32)}});
    // The array is made exactly as long as the list, so no spare slots are written. For 3 items
    // both _size and _version are 3.
    return AddClass(meta, {Value::Ref(arr), Value::Int32(size), Value::Int32(size)});
}

// ---- primitive sizes ----------------------------------------------------------------------

static int FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;  // Char (1..4 bytes of UTF-8) and Decimal (a string) vary
    }
}

// Guards the casts from a stream byte to PrimitiveType. Passing it does not mean the type can be
// read: Decimal passes and is then refused by Primitive.
static bool ValidPrimitive(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

// ---- reader -------------------------------------------------------------------------------

namespace {

// Recursive-descent reader over one byte span. Its methods return false after Fail has noted the
// reason, and callers pass that false straight up, so no state is repaired after an error. Options
// and graph are held by reference and must outlive the reader.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, const ReadOptions& opt, Graph& g) : m_data(data), m_opt(opt), m_g(g) {
        // The accepted names are normalized once here, and ClassRecord normalizes the name it
        // reads, so both sides compare in the same form.
        for (const std::string& c : opt.classes) m_classes.insert(NormalizeTypeName(c));
    }

    bool Run(std::string& error) {
        bool ok = ReadAll();
        // The caller's error text is touched only on failure.
        if (!ok) error = m_error.empty() ? "malformed stream" : m_error;
        return ok;
    }

private:
    bool Fail(const std::string& msg) {
        // Only the first message is kept, because it names the real cause and the position where
        // it was found. Returning false lets callers write "return Fail(...)".
        if (m_error.empty()) m_error = msg + " (at byte " + std::to_string(m_pos) + ")";
        return false;
    }
    // The subtraction cannot wrap, because m_pos moves forward only after a check that enough
    // bytes are left.
    std::size_t Remaining() const { return m_data.size() - m_pos; }

    // On a short stream nothing is copied and the position stays where it was.
    bool Bytes(void* dst, std::size_t n) {
        if (Remaining() < n) return Fail("stream is truncated");
        std::memcpy(dst, m_data.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool U8(std::uint8_t& v) { return Bytes(&v, 1); }
    bool I32(std::int32_t& v) {
        std::uint8_t b[4] = {0, 0, 0, 0};
        if (!Bytes(b, 4)) return false;
        // The bytes are joined lowest first, whatever the byte order of the machine: 2A 01 00 00
        // gives 0x012A, which is 298. The unsigned casts keep the top byte from being shifted into
        // a sign bit.
        v = static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                      std::uint32_t(b[3]) << 24);
        return true;
    }
    bool U64(std::uint64_t& v) {
        std::uint8_t b[8] = {};
        if (!Bytes(b, 8)) return false;
        v = 0;
        // Starts at the last byte, the highest one, and shifts it up as the lower ones follow.
        for (int k = 7; k >= 0; --k) v = (v << 8) | b[k];
        return true;
    }
    // Lengths and counts are signed in the stream. Refusing negatives here is what makes the later
    // casts to size_t correct.
    bool Count(std::int32_t& v, const char* what) {
        if (!I32(v)) return false;
        if (v < 0) return Fail(std::string("negative ") + what);
        return true;
    }
    bool String(std::string& s) {
        std::uint32_t len = 0;
        // The length comes in groups of seven bits, lowest first, with the high bit meaning that
        // another byte follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte may add only bits 28 to 30, which keeps the length below 2^31. The
            // mask also covers the continuation bit, so a sixth byte is not accepted.
            if (shift == 28 && (b & 0xF8)) return Fail("bad string length");
            len |= std::uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
            if (shift == 28) return Fail("bad string length");
        }
        // Both length tests come before the assignment, so a false length cannot cause a large
        // allocation.
        if (len > m_opt.maxStringBytes) return Fail("string of " + std::to_string(len) + " bytes exceeds the limit");
        if (Remaining() < len) return Fail("stream is truncated");
        s.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), len);
        m_pos += len;
        return true;
    }

    bool Primitive(PrimitiveType t, Value& v) {
        // Sets kind and type before the bytes are read, so the branches below only have to fill in
        // the number.
        v = Value::Of(t, 0);
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte: {
                std::uint8_t b;
                if (!U8(b)) return false;
                v.i = b;
                return true;
            }
            case PrimitiveType::SByte: {
                std::uint8_t b;
                if (!U8(b)) return false;
                // The signed cast extends the sign: the byte FF is -1 here and 255 as a Byte.
                v.i = static_cast<std::int8_t>(b);
                return true;
            }
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16: {
                std::uint8_t b[2] = {0, 0};
                if (!Bytes(b, 2)) return false;
                std::uint16_t x = std::uint16_t(b[0] | b[1] << 8);
                // Int16 is sign-extended and UInt16 is not: FF FF gives -1 for the first and 65535
                // for the second.
                v.i = t == PrimitiveType::Int16 ? std::int64_t(static_cast<std::int16_t>(x)) : std::int64_t(x);
                return true;
            }
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32: {
                std::int32_t x;
                if (!I32(x)) return false;
                // Going through uint32 keeps large UInt32 values positive in the 64-bit field.
                v.i = t == PrimitiveType::Int32 ? std::int64_t(x) : std::int64_t(static_cast<std::uint32_t>(x));
                return true;
            }
            case PrimitiveType::Single: {
                std::int32_t x;
                if (!I32(x)) return false;
                float f;
                // The bits are copied rather than converted, since the integer only carries the
                // pattern of the float.
                std::memcpy(&f, &x, 4);
                v.d = f;
                return true;
            }
            case PrimitiveType::Double: {
                std::uint64_t x;
                if (!U64(x)) return false;
                std::memcpy(&v.d, &x, 8);
                return true;
            }
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return U64(v.u);
            case PrimitiveType::Char: {
                std::uint8_t b;
                if (!U8(b)) return false;
                // The lead byte tells how many bytes follow. E2 82 AC: E2 >> 4 is 14, so two
                // follow; the lead gives E2 & 0F = 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) |
                // 0x2C = 0x20AC.
                int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
                if (extra < 0) return Fail("bad character");
                std::uint32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
                for (int k = 0; k < extra; ++k) {
                    if (!U8(b)) return false;
                    cp = (cp << 6) | (b & 0x3F);
                }
                v.u = cp;
                return true;
            }
            default:
                return Fail("unsupported primitive type " + std::to_string(int(t)));
        }
    }

    // The caller's options decide which record types may appear. Library and end records pass
    // regardless, because they define no value and SlotBody handles each in its own way.
    bool Allowed(RecordType t) {
        if (t == RecordType::BinaryLibrary || t == RecordType::MessageEnd) return true;
        if (!m_opt.records.count(t)) return Fail("record type " + std::to_string(int(t)) + " is not accepted here");
        return true;
    }

    // The single place where the reader adds objects, so the limit and the uniqueness of ids hold
    // for every kind of record.
    bool NewObject(std::int32_t id, Object*& out) {
        // Id 0 is kept free because a root id of 0 means that the graph has no root.
        if (id == 0) return Fail("object id 0");
        // Tested before the insertion, so the graph cannot grow past maxObjects.
        if (m_g.objects.size() >= m_opt.maxObjects) return Fail("too many objects");
        auto [it, added] = m_g.objects.try_emplace(id);
        if (!added) return Fail("object id " + std::to_string(id) + " defined twice");
        it->second.id = id;
        out = &it->second;
        return true;
    }

    bool ElementBudget(std::size_t n, std::size_t minBytesEach) {
        // m_elements counts over the whole stream and stays at or below the limit, so the
        // subtraction cannot wrap. Many small arrays therefore use up the same budget as a large
        // one.
        if (n > m_opt.maxElements - m_elements) return Fail("array elements exceed the limit");
        // Dividing avoids the overflow a product could have: with 80 bytes left and 8 per element,
        // at most 10 elements pass. A minimum of 0 turns the test off for arrays whose null runs
        // can stand for many elements in a few bytes.
        if (minBytesEach && n > Remaining() / minBytesEach) return Fail("array length exceeds the stream");
        m_elements += n;
        return true;
    }

    bool Library() {
        std::int32_t id;
        std::string name;
        if (!I32(id) || !String(name)) return false;
        // A later record with the same id replaces the name. Descriptions read earlier keep their
        // own copy and do not change.
        m_libraries[id] = std::move(name);
        return true;
    }

    // Reads what follows a member's type byte: a primitive type, a class name, a name with a
    // library id, or nothing. The library must already be defined, since its name is copied into
    // the description.
    bool TypeInfo(BinaryType bt, MemberType& mt) {
        mt.type = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                std::uint8_t p;
                if (!U8(p)) return false;
                if (!ValidPrimitive(p)) return Fail("bad primitive type " + std::to_string(p));
                mt.prim = static_cast<PrimitiveType>(p);
                return true;
            }
            case BinaryType::SystemClass:
                return String(mt.className);
            case BinaryType::Class: {
                std::int32_t lib;
                if (!String(mt.className) || !I32(lib)) return false;
                auto it = m_libraries.find(lib);
                if (it == m_libraries.end()) return Fail("unknown library id " + std::to_string(lib));
                mt.library = it->second;
                return true;
            }
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
                return true;
        }
        // Reached when bt is none of the named values, so a new type byte cannot slip through
        // without its extra data.
        return Fail("bad member type");
    }

    bool ClassRecord(RecordType rt, Value& out) {
        std::int32_t id;
        if (!I32(id)) return false;
        std::shared_ptr<const ClassMetadata> meta;
        // The short form names an earlier object whose record spelled the class out. The
        // accepted-class test is not repeated, because descriptions enter m_meta only after
        // passing it.
        if (rt == RecordType::ClassWithId) {
            std::int32_t metaId;
            if (!I32(metaId)) return false;
            auto it = m_meta.find(metaId);
            if (it == m_meta.end()) return Fail("class metadata " + std::to_string(metaId) + " not defined");
            meta = it->second;
        } else {
            auto m = std::make_shared<ClassMetadata>();
            m->system = rt == RecordType::SystemClassWithMembersAndTypes;
            std::int32_t count;
            if (!String(m->name) || !Count(count, "member count")) return false;
            // Has to come before the lists below are sized by this count.
            if (static_cast<std::size_t>(count) > m_opt.maxMembers) return Fail("too many members");
            if (!m_classes.count(NormalizeTypeName(m->name))) return Fail("class " + m->name + " is not accepted");
            m->memberNames.resize(static_cast<std::size_t>(count));
            for (auto& n : m->memberNames)
                if (!String(n)) return false;
            // The stream holds the type bytes of all members together, and only then the extra
            // data of each, so the bytes are kept until the second pass.
            std::vector<std::uint8_t> kinds(static_cast<std::size_t>(count));
            if (count && !Bytes(kinds.data(), kinds.size())) return false;
            m->memberTypes.resize(kinds.size());
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                if (kinds[k] > 7) return Fail("bad member type " + std::to_string(kinds[k]));
                if (!TypeInfo(static_cast<BinaryType>(kinds[k]), m->memberTypes[k])) return false;
            }
            // The library id comes last in the description, after the member types; reading it
            // earlier would take bytes from the wrong field.
            if (!m->system) {
                std::int32_t lib;
                if (!I32(lib)) return false;
                auto it = m_libraries.find(lib);
                if (it == m_libraries.end()) return Fail("unknown library id " + std::to_string(lib));
                m->library = it->second;
            }
            meta = m;
            // Stored before the members are read, because a member may hold another object of this
            // class in the short form that refers to this id.
            m_meta[id] = meta;
        }
        Object* o;
        // The object exists before its members are read, so a nested object that reuses the id is
        // refused. The pointer is used again after nested objects were added, so the graph's
        // container must not move its elements on insertion.
        if (!NewObject(id, o)) return false;
        o->kind = Object::Kind::Class;
        o->meta = meta;
        std::vector<Value> members(meta->memberTypes.size());
        for (std::size_t k = 0; k < members.size(); ++k) {
            const MemberType& mt = meta->memberTypes[k];
            if (mt.type == BinaryType::Primitive) {
                // Primitive members lie in the stream as bare values without a record byte; the
                // description alone tells their type and size.
                if (!Primitive(mt.prim, members[k])) return false;
            } else {
                std::int32_t nulls = 0;
                // The last argument forbids null runs, since one member can take only one null.
                if (!Slot(members[k], nulls, false)) return false;
            }
        }
        // Members are stored in one go when they are complete; until then the object in the graph
        // has none.
        o->members = std::move(members);
        out = Value::Ref(id);
        return true;
    }

    // Fills an array of slots or bare primitives until it holds exactly length elements. elemType
    // is null for the two single forms, whose elements are full records. Each pass adds at least
    // one element or fails, because SlotBody refuses empty null runs.
    bool Elements(Object& arr, std::int32_t length, const MemberType* elemType) {
        std::vector<Value> elems;
        // The announced length is not proven by bytes when the elements are slots, so the
        // reservation is capped and the vector grows as elements really arrive.
        elems.reserve(static_cast<std::size_t>(std::min<std::int32_t>(length, 4096)));
        while (static_cast<std::int32_t>(elems.size()) < length) {
            if (elemType && elemType->type == BinaryType::Primitive) {
                Value v;
                if (!Primitive(elemType->prim, v)) return false;
                elems.push_back(v);
                continue;
            }
            Value v;
            std::int32_t nulls = 0;
            if (!Slot(v, nulls, true)) return false;
            if (nulls > 0) {
                // With length 10 and 7 elements read, a run of 3 fits and a run of 4 fails.
                // Comparing with the rest avoids adding two large numbers.
                if (nulls > length - static_cast<std::int32_t>(elems.size()))
                    return Fail("null run past the array end");
                elems.insert(elems.end(), static_cast<std::size_t>(nulls), Value::Null());
            } else {
                elems.push_back(v);
            }
        }
        arr.members = std::move(elems);
        return true;
    }

    bool ArrayRecord(RecordType rt, Value& out) {
        std::int32_t id, length;
        if (rt == RecordType::BinaryArray) {
            std::uint8_t at;
            std::int32_t rank;
            if (!I32(id) || !U8(at) || !Count(rank, "rank")) return false;
            // Only array types 0 and 1 with one dimension pass, so there is a single length and no
            // lower bounds to read after it.
            if (at > 1 || rank != 1) return Fail("only single and jagged arrays of rank 1 are accepted");
            if (!Count(length, "array length")) return false;
            std::uint8_t bt;
            if (!U8(bt)) return false;
            if (bt > 7) return Fail("bad element type");
            MemberType et;
            if (!TypeInfo(static_cast<BinaryType>(bt), et)) return false;
            // Bare primitives need at least their own size in the stream. Other elements are slots
            // that null runs can shorten, so no minimum holds for them.
            std::size_t minBytes = et.type == BinaryType::Primitive ? std::max(1, FixedSize(et.prim)) : 0;
            if (!ElementBudget(static_cast<std::size_t>(length), minBytes)) return false;
            Object* o;
            if (!NewObject(id, o)) return false;
            // Binary arrays become ObjectArray even when their elements are primitives; form and
            // elementType keep what the writer needs to give the same record back.
            o->kind = Object::Kind::ObjectArray;
            o->form = ArrayForm::Binary;
            o->arrayType = static_cast<BinaryArrayType>(at);
            o->elementType = et;
            if (!Elements(*o, length, &o->elementType)) return false;
            out = Value::Ref(id);
            return true;
        }
        if (!I32(id) || !Count(length, "array length")) return false;
        if (rt == RecordType::ArraySinglePrimitive) {
            std::uint8_t p;
            if (!U8(p)) return false;
            if (!ValidPrimitive(p)) return Fail("bad primitive type " + std::to_string(p));
            PrimitiveType pt = static_cast<PrimitiveType>(p);
            // This check comes before the resize below, so the memory taken is bounded by the
            // bytes that are really left. Each element is then read in place.
            if (!ElementBudget(static_cast<std::size_t>(length), std::max(1, FixedSize(pt)))) return false;
            Object* o;
            if (!NewObject(id, o)) return false;
            o->kind = Object::Kind::PrimitiveArray;
            o->elementPrim = pt;
            o->members.resize(static_cast<std::size_t>(length));
            for (Value& v : o->members)
                if (!Primitive(pt, v)) return false;
            out = Value::Ref(id);
            return true;
        }
        if (!ElementBudget(static_cast<std::size_t>(length), 0)) return false;
        Object* o;
        if (!NewObject(id, o)) return false;
        o->kind = Object::Kind::ObjectArray;
        o->form = rt == RecordType::ArraySingleString ? ArrayForm::SingleString : ArrayForm::SingleObject;
        if (!Elements(*o, length, nullptr)) return false;
        out = Value::Ref(id);
        return true;
    }

    // One record standing for a value: an object defined in place, a reference, a null
    // (or, inside arrays, a run of nulls) or a typed primitive.
    bool Slot(Value& out, std::int32_t& nulls, bool inArray) {
        // Objects nest through ClassRecord and Elements, which call Slot again, so this counter
        // limits the recursion. A reference or a null in a member also takes a level: an object at
        // depth 1 reads its members at depth 2.
        if (++m_depth > m_opt.maxDepth) return Fail("objects nested too deeply");
        bool ok = SlotBody(out, nulls, inArray);
        --m_depth;
        return ok;
    }

    bool SlotBody(Value& out, std::int32_t& nulls, bool inArray) {
        // Stays 0 for everything but a run, which is how Elements tells a single value from
        // several nulls.
        nulls = 0;
        while (true) {
            std::uint8_t b;
            if (!U8(b)) return false;
            RecordType rt = static_cast<RecordType>(b);
            // Checked before the switch so that a byte outside the numbered records does not reach
            // the options.
            if (b > 17 || b == 0) return Fail("unexpected record type " + std::to_string(b));
            if (!Allowed(rt)) return false;
            switch (rt) {
                case RecordType::BinaryLibrary:
                    if (!Library()) return false;
                    // A library record may stand in front of the value it serves. It yields no
                    // value, so the loop goes on to the next record of the same slot.
                    continue;
                case RecordType::ObjectNull:
                    out = Value::Null();
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) return Fail("null run outside an array");
                    if (rt == RecordType::ObjectNullMultiple256) {
                        std::uint8_t n;
                        if (!U8(n)) return false;
                        nulls = n;
                    } else if (!Count(nulls, "null count")) {
                        return false;
                    }
                    // An empty run would add no element, and the loop in Elements counts on
                    // progress.
                    if (nulls == 0) return Fail("empty null run");
                    out = Value::Null();
                    return true;
                }
                case RecordType::MemberReference: {
                    std::int32_t id;
                    if (!I32(id)) return false;
                    // The object may come later in the stream, so whether it exists is checked
                    // only after the whole stream is read.
                    out = Value::Ref(id);
                    return true;
                }
                case RecordType::MemberPrimitiveTyped: {
                    std::uint8_t p;
                    if (!U8(p)) return false;
                    if (!ValidPrimitive(p)) return Fail("bad primitive type " + std::to_string(p));
                    return Primitive(static_cast<PrimitiveType>(p), out);
                }
                case RecordType::BinaryObjectString: {
                    std::int32_t id;
                    Object* o;
                    if (!I32(id)) return false;
                    std::string text;
                    // The text is read first, so a string that is cut off or too long adds no
                    // object.
                    if (!String(text) || !NewObject(id, o)) return false;
                    o->kind = Object::Kind::String;
                    o->text = std::move(text);
                    out = Value::Ref(id);
                    return true;
                }
                case RecordType::ClassWithId:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::SystemClassWithMembersAndTypes:
                    return ClassRecord(rt, out);
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    return ArrayRecord(rt, out);
                case RecordType::MessageEnd:
                    // The end record is legal only between top-level records, where ReadAll
                    // handles it; here a value is still due.
                    return Fail("stream ends inside an object");
                default:
                    return Fail("record type " + std::to_string(b) + " is not supported");
            }
        }
    }

    // Must run after the last record, because forward references are normal in this format. From
    // then on, each reference in the graph leads to an object.
    bool CheckReferences() {
        for (const auto& [id, o] : m_g.objects)
            for (const Value& v : o.members)
                if (v.IsRef() && !m_g.objects.count(v.ref))
                    return Fail("reference to undefined object " + std::to_string(v.ref));
        return true;
    }

    bool CheckAcyclic() {
        // Iterative depth-first walk: 1 = on the current path, 2 = finished.
        std::unordered_map<std::int32_t, std::uint8_t> state;
        std::vector<std::pair<std::int32_t, std::size_t>> stack;
        // Starts from every object, not only from the root, so a cycle that the root does not
        // reach is found too.
        for (const auto& [start, unused] : m_g.objects) {
            (void)unused;
            if (state[start]) continue;
            stack.push_back({start, 0});
            state[start] = 1;
            while (!stack.empty()) {
                // next is the position to continue from when the walk comes back to this object;
                // it lives in the stack entry itself.
                auto& [id, next] = stack.back();
                const Object& o = m_g.objects.at(id);
                if (next == o.members.size()) {
                    state[id] = 2;
                    stack.pop_back();
                    continue;
                }
                // next is advanced before the push below, which may move the stack entries and
                // leave these references dangling.
                const Value& v = o.members[next++];
                if (!v.IsRef()) continue;
                std::uint8_t& s = state[v.ref];
                // Meeting an object that is still on the path closes a loop: in 1 to 2 to 3 to 1,
                // object 1 is on the path when 3 is looked at. An object shared by two parents is
                // finished by the second visit and passes.
                if (s == 1) return Fail("reference cycle through object " + std::to_string(v.ref));
                if (s == 0) {
                    s = 1;
                    stack.push_back({v.ref, 0});
                }
            }
        }
        return true;
    }

    bool ReadAll() {
        m_g.objects.clear();
        std::uint8_t b;
        if (!U8(b)) return false;
        if (b != 0) return Fail("not a binary object stream");
        // The header gives the root id, a header id that is read but not used, and the version,
        // which must be 1.0.
        std::int32_t root, header, major, minor;
        if (!I32(root) || !I32(header) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unsupported stream version");
        bool nullRoot = false;
        while (true) {
            std::size_t at = m_pos;
            if (!U8(b)) return false;
            if (b == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            // Handled here and not in SlotBody, because a library record directly before the end
            // record would make a slot report a missing value.
            if (b == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!Library()) return false;
                continue;
            }
            // Steps back over the type byte, since SlotBody reads it again as the start of its
            // record.
            m_pos = at;
            Value v;
            std::int32_t nulls = 0;
            if (!Slot(v, nulls, false)) return false;
            if (v.IsNull()) {
                // A null at top level can stand for the root, but it does not end the loop; the
                // end record does.
                nullRoot = true;
            } else if (!v.IsRef()) {
                return Fail("a primitive outside any object");
            }
        }
        if (!CheckReferences()) return false;
        // Comes after CheckReferences because the walk looks ids up without testing for missing
        // ones.
        if (m_opt.acyclic && !CheckAcyclic()) return false;
        // An empty graph counts as success: either the root id is 0, or the named root was not
        // defined and a top-level null stood in the stream. Callers have to expect a graph without
        // a root.
        if (root == 0 || (nullRoot && !m_g.objects.count(root))) {
            m_g.rootId = 0;
            return true;
        }
        if (!m_g.objects.count(root)) return Fail("root object " + std::to_string(root) + " not defined");
        m_g.rootId = root;
        return true;
    }

    std::span<const std::uint8_t> m_data;
    const ReadOptions& m_opt;
    Graph& m_g;
    std::set<std::string> m_classes;
    // Offset of the next unread byte, at most the size of the data.
    std::size_t m_pos = 0;
    std::size_t m_depth = 0;
    // Elements announced by the arrays read so far, over the whole stream.
    std::size_t m_elements = 0;
    std::string m_error;
    std::unordered_map<std::int32_t, std::string> m_libraries;
    // Class descriptions by the id of the object whose record spelled them out, not by a separate
    // numbering.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMetadata>> m_meta;
};

// ---- writer -------------------------------------------------------------------------------

class Writer {
public:
    // One writer serves one stream: ids, libraries and written marks gather in its fields and are
    // not reset by Run.
    Writer(const Graph& g, std::vector<std::uint8_t>& out) : m_g(g), m_out(out) {}

    bool Run(std::string& error) {
        // What the vector held before is dropped. After a failure it holds the records written up
        // to that point, so the result counts only when Run gives true.
        m_out.clear();
        bool ok = WriteAll();
        if (!ok) error = m_error;
        return ok;
    }

private:
    bool Fail(const std::string& msg) {
        if (m_error.empty()) m_error = msg;
        return false;
    }
    void U8(std::uint8_t v) { m_out.push_back(v); }
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) m_out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void U64(std::uint64_t u) {
        for (int k = 0; k < 8; ++k) m_out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void Rec(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    void String(const std::string& s) {
        std::size_t len = s.size();
        // The reverse of the reader's length groups: 300 gives AC 02. The loop runs at least once,
        // so an empty string still gets its single 0 byte.
        do {
            std::uint8_t b = len & 0x7F;
            len >>= 7;
            if (len) b |= 0x80;
            U8(b);
        } while (len);
        m_out.insert(m_out.end(), s.begin(), s.end());
    }

    // The declared type t decides the form and the value is converted to it, so an Int32 value in
    // a Double member is written as 8 bytes of floating point. This keeps the size right for a
    // reader that knows only the description.
    bool Primitive(PrimitiveType t, const Value& v) {
        if (!v.IsPrimitive()) return Fail("a primitive member holds no primitive value");
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                U8(static_cast<std::uint8_t>(v.AsInt64()));
                return true;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16: {
                auto x = static_cast<std::uint16_t>(v.AsInt64());
                U8(x & 0xFF);
                U8(static_cast<std::uint8_t>(x >> 8));
                return true;
            }
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
                I32(static_cast<std::int32_t>(v.AsInt64()));
                return true;
            case PrimitiveType::Single: {
                float f = static_cast<float>(v.AsDouble());
                std::int32_t x;
                std::memcpy(&x, &f, 4);
                I32(x);
                return true;
            }
            case PrimitiveType::Double: {
                double d = v.AsDouble();
                std::uint64_t x;
                std::memcpy(&x, &d, 8);
                U64(x);
                return true;
            }
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                // A floating value is cut to an integer first; the others hand over their 64 bits
                // unchanged.
                U64(v.prim == PrimitiveType::Double || v.prim == PrimitiveType::Single
                        ? static_cast<std::uint64_t>(v.AsInt64())
                        : v.u);
                return true;
            case PrimitiveType::Char: {
                std::uint32_t cp = static_cast<std::uint32_t>(v.u);
                // Encodes the code point as one to four bytes of UTF-8, the smallest form that
                // fits. 0x20AC takes three: E0 | 2 = E2, 80 | 2 = 82 and 80 | 2C = AC.
                if (cp < 0x80) {
                    U8(static_cast<std::uint8_t>(cp));
                } else if (cp < 0x800) {
                    U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                } else if (cp < 0x10000) {
                    U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                } else {
                    U8(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                }
                return true;
            }
            default:
                return Fail("primitive type cannot be written");
        }
    }

    // Stream ids are given in the order objects are first mentioned, so an object can have its id
    // before its record is written. The ids of the graph do not appear in the output.
    std::int32_t IdOf(std::int32_t graphId) {
        auto it = m_ids.find(graphId);
        if (it != m_ids.end()) return it->second;
        std::int32_t id = m_next++;
        m_ids[graphId] = id;
        return id;
    }

    std::int32_t LibraryId(const std::string& name) {
        auto it = m_libs.find(name);
        if (it != m_libs.end()) return it->second;
        // Libraries draw from the same counter as objects, so the two kinds of id cannot collide.
        std::int32_t id = m_next++;
        m_libs[name] = id;
        // The record goes out at once, so this may be called only between records. A call from
        // inside a half-written record would put these bytes in its middle.
        Rec(RecordType::BinaryLibrary);
        I32(id);
        String(name);
        return id;
    }

    // Libraries a class record needs, written before the record itself.
    void Libraries(const ClassMetadata& m) {
        // After this, the lookups of library ids with at() in the class record cannot miss.
        if (!m.system) LibraryId(m.library);
        for (const MemberType& t : m.memberTypes)
            if (t.type == BinaryType::Class) LibraryId(t.library);
    }

    void TypeInfo(const MemberType& t) {
        switch (t.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<std::uint8_t>(t.prim));
                break;
            case BinaryType::SystemClass:
                String(t.className);
                break;
            case BinaryType::Class:
                String(t.className);
                // The name must have gone through LibraryId before; at() throws if it has not.
                I32(m_libs.at(t.library));
                break;
            default:
                break;
        }
    }

    // A reference slot: strings are written in place at their first use, other objects
    // by reference and queued.
    bool Slot(const Value& v) {
        if (v.IsNull()) {
            Rec(RecordType::ObjectNull);
            return true;
        }
        if (v.IsPrimitive()) {
            Rec(RecordType::MemberPrimitiveTyped);
            U8(static_cast<std::uint8_t>(v.prim));
            return Primitive(v.prim, v);
        }
        const Object* o = m_g.Find(v.ref);
        if (!o) return Fail("reference to missing object " + std::to_string(v.ref));
        // A string is marked and written here, so its second use falls through to the reference
        // below. Such a string does not need the queue.
        if (o->kind == Object::Kind::String && !m_written.count(o->id)) {
            m_written.insert(o->id);
            Rec(RecordType::BinaryObjectString);
            I32(IdOf(o->id));
            String(o->text);
            return true;
        }
        Rec(RecordType::MemberReference);
        I32(IdOf(o->id));
        // An object is queued once at most, and not at all when its record has already begun.
        // Because only a reference is written, records of other objects do not nest and a deep
        // graph does not deepen the call stack.
        if (!m_written.count(o->id) && m_queued.insert(o->id).second) m_queue.push_back(o->id);
        return true;
    }

    bool Elements(const Object& o, const MemberType* elemType) {
        std::size_t k = 0;
        while (k < o.members.size()) {
            const Value& v = o.members[k];
            // Elements of a declared primitive type are written bare, without record bytes, as the
            // reader expects.
            if (elemType && elemType->type == BinaryType::Primitive) {
                if (!Primitive(elemType->prim, v)) return false;
                ++k;
                continue;
            }
            if (v.IsNull()) {
                std::size_t run = 1;
                while (k + run < o.members.size() && o.members[k + run].IsNull()) ++run;
                // Takes the shortest record for the run: one null is 1 byte, 3 nulls take 2 bytes,
                // and 300 nulls take 5, since a one-byte count ends at 255.
                if (run == 1) {
                    Rec(RecordType::ObjectNull);
                } else if (run < 256) {
                    Rec(RecordType::ObjectNullMultiple256);
                    U8(static_cast<std::uint8_t>(run));
                } else {
                    Rec(RecordType::ObjectNullMultiple);
                    I32(static_cast<std::int32_t>(run));
                }
                k += run;
                continue;
            }
            if (!Slot(v)) return false;
            ++k;
        }
        return true;
    }

    bool Object_(const Object& o) {
        // Marked before the members are written, so a member that points back to this object gives
        // a reference and does not queue it again.
        m_written.insert(o.id);
        std::int32_t id = IdOf(o.id);
        switch (o.kind) {
            // Reached when the root itself is a string; others are written by Slot at their first
            // use.
            case Object::Kind::String:
                Rec(RecordType::BinaryObjectString);
                I32(id);
                String(o.text);
                return true;
            case Object::Kind::PrimitiveArray:
                Rec(RecordType::ArraySinglePrimitive);
                I32(id);
                I32(static_cast<std::int32_t>(o.members.size()));
                U8(static_cast<std::uint8_t>(o.elementPrim));
                for (const Value& v : o.members)
                    if (!Primitive(o.elementPrim, v)) return false;
                return true;
            case Object::Kind::ObjectArray:
                if (o.form == ArrayForm::Binary) {
                    // Must stand before the record byte, because the library is a record of its
                    // own and TypeInfo below needs its id.
                    if (o.elementType.type == BinaryType::Class) LibraryId(o.elementType.library);
                    Rec(RecordType::BinaryArray);
                    I32(id);
                    U8(static_cast<std::uint8_t>(o.arrayType));
                    I32(1);
                    I32(static_cast<std::int32_t>(o.members.size()));
                    U8(static_cast<std::uint8_t>(o.elementType.type));
                    TypeInfo(o.elementType);
                    return Elements(o, &o.elementType);
                }
                Rec(o.form == ArrayForm::SingleString ? RecordType::ArraySingleString : RecordType::ArraySingleObject);
                I32(id);
                I32(static_cast<std::int32_t>(o.members.size()));
                return Elements(o, nullptr);
            case Object::Kind::Class: {
                if (!o.meta) return Fail("class object without metadata");
                const ClassMetadata& m = *o.meta;
                if (o.members.size() != m.memberTypes.size()) return Fail("member count differs from class " + m.name);
                // Name and library together identify a class. Descriptions that share both must
                // list the same members in the same order, since later objects write only their
                // values under the first description.
                std::string key = m.name + "\n" + m.library;
                auto seen = m_metaIds.find(key);
                if (seen != m_metaIds.end()) {
                    Rec(RecordType::ClassWithId);
                    I32(id);
                    // Points to the first object of this class, whose record holds the full
                    // description.
                    I32(seen->second);
                } else {
                    // Libraries have to be out before the class record starts, for the same reason
                    // as with arrays.
                    Libraries(m);
                    m_metaIds[key] = id;
                    Rec(m.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
                    I32(id);
                    String(m.name);
                    I32(static_cast<std::int32_t>(m.memberNames.size()));
                    for (const std::string& n : m.memberNames) String(n);
                    // The type bytes form one block and their extra data a second one, the order
                    // in which ClassRecord reads them.
                    for (const MemberType& t : m.memberTypes) U8(static_cast<std::uint8_t>(t.type));
                    for (const MemberType& t : m.memberTypes) TypeInfo(t);
                    if (!m.system) I32(m_libs.at(m.library));
                }
                for (std::size_t k = 0; k < o.members.size(); ++k) {
                    const MemberType& t = m.memberTypes[k];
                    if (t.type == BinaryType::Primitive) {
                        if (!Primitive(t.prim, o.members[k])) return false;
                    } else if (!Slot(o.members[k])) {
                        return false;
                    }
                }
                return true;
            }
        }
        return Fail("unknown object kind");
    }

    // Writes the header, then the root and what can be reached from it, then the end record.
    // Objects that the root does not reach are left out.
    bool WriteAll() {
        const Object* root = m_g.Root();
        if (m_g.rootId != 0 && !root) return Fail("root object missing");
        Rec(RecordType::SerializedStreamHeader);
        // Asking for the root's id first gives it stream id 1. Without a root the header says 0
        // and a null record follows, which the reader turns back into an empty root.
        I32(root ? IdOf(root->id) : 0);
        I32(-1);
        I32(1);
        I32(0);
        if (!root) {
            Rec(RecordType::ObjectNull);
        } else {
            m_queue.push_back(root->id);
            m_queued.insert(root->id);
            // Breadth first: each record may add objects to the end of the queue, and the loop
            // ends when no new ones appear.
            while (!m_queue.empty()) {
                std::int32_t next = m_queue.front();
                m_queue.pop_front();
                if (m_written.count(next)) continue;
                // Find cannot give null here, since the root was looked up above and Slot tests an
                // object before queuing it.
                if (!Object_(*m_g.Find(next))) return false;
            }
        }
        Rec(RecordType::MessageEnd);
        return true;
    }

    const Graph& m_g;
    std::vector<std::uint8_t>& m_out;
    std::string m_error;
    std::int32_t m_next = 1;
    // Graph id to stream id; an entry means the object was mentioned, not that it was written.
    std::unordered_map<std::int32_t, std::int32_t> m_ids;
    std::map<std::string, std::int32_t> m_libs;
    std::map<std::string, std::int32_t> m_metaIds;
    // m_written marks objects whose record has begun, m_queued those that were ever put in line.
    // Both hold graph ids.
    std::set<std::int32_t> m_written, m_queued;
    std::deque<std::int32_t> m_queue;
};

}  // namespace

bool Read(std::span<const std::uint8_t> bytes, const ReadOptions& options, Graph& out, std::string& error) {
    out = Graph{};
    Reader r(bytes, options, out);
    if (r.Run(error)) return true;
    // A failed read leaves an empty graph, so no half-read objects reach the caller.
    out = Graph{};
    return false;
}

// The graph is not changed, so it can be written again; each call uses a new Writer and numbers
// the objects from 1.
bool Write(const Graph& graph, std::vector<std::uint8_t>& out, std::string& error) {
    Writer w(graph, out);
    return w.Run(error);
}

}  // namespace Platform::Nrbf
