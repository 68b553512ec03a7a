/*
 * Turns a trained model into a binary object graph and back, and scores descriptions with the
 * machines built from it. FromBinaryGraph checks the graph and copies it into TrainedData,
 * CreateSVM builds a machine for each usable entry, and Predict asks those machines; until
 * CreateSVM has run, Predict has no machine to ask and answers UNKNOWN. Saving starts from
 * TrainedData alone, so built machines are not written. The reading helpers report failure by a
 * false or null result, with the reason in the error string passed down to them.
 */
#include "recognition/SVMTrainedModelBinary.h"

#include <stdexcept>

#include "platform/log/Log.h"

namespace ImageRecognition {

namespace Nrbf = Platform::Nrbf;
using Nrbf::MemberType;
using Nrbf::PrimitiveType;
using Nrbf::RecordType;
using Nrbf::Value;

namespace {

// Reading checks objects against these names and writing stores them, so a changed name no longer
// matches model files already written. The plus sign is how .NET names a nested class.
const std::string MODEL_CLASS = "ImageRecognition.SVMTrainedModelBinary";
const std::string DATA_CLASS = "ImageRecognition.TrainedData";
const std::string VECTOR_CLASS = "ImageRecognition.TrainedData+SupportVector";
const std::string SVM_CLASS = "ImageRecognition.TrainedSVM";
// The assembly the model classes are written under.
const std::string ASSEMBLY = "MakeModel";

const Value* MemberOf(const Nrbf::Object& o, const std::string& name, std::string& error) {
    const Value* v = o.Member(name);
    if (!v) error = o.meta->name + " has no member " + name;
    return v;
}

// Appends to out, so the caller passes an empty list. A null array counts as no vectors and
// succeeds; on a bad item the vectors read before it stay in out.
bool ReadVectors(const Nrbf::Graph& g, const Value& v, std::vector<TrainedData::SupportVector>& out,
                 std::string& error) {
    bool isNull = false;
    const Nrbf::Object* arr = g.ObjectArrayOf(v, isNull, error);
    if (isNull) return true;
    if (!arr) return false;
    out.reserve(arr->members.size());
    for (const Value& item : arr->members) {
        const Nrbf::Object* sv = g.ClassOf(item, VECTOR_CLASS, error);
        if (!sv) return false;
        const Value* vec = MemberOf(*sv, "Vector", error);
        TrainedData::SupportVector vector;
        if (!vec || !g.DoublesOf(*vec, vector.Vector, isNull, error)) return false;
        out.push_back(std::move(vector));
    }
    return true;
}

bool ReadData(const Nrbf::Graph& g, const Value& v, TrainedData& d, std::string& error) {
    const Nrbf::Object* o = g.ClassOf(v, DATA_CLASS, error);
    if (!o) return false;
    bool isNull = false;
    // Each lookup runs only if the one before it succeeded, so error names the first missing
    // member and the last pointer alone tells whether all four were found.
    const Value* symbol = MemberOf(*o, "Symbol", error);
    const Value* weights = symbol ? MemberOf(*o, "Weights", error) : nullptr;
    const Value* threshold = weights ? MemberOf(*o, "Threshold", error) : nullptr;
    const Value* vectors = threshold ? MemberOf(*o, "SupportVectorsForSerialize", error) : nullptr;
    if (!vectors) return false;
    // The symbol is read first because the messages below name it.
    if (!g.StringOf(*symbol, d.Symbol, isNull, error) || !g.DoublesOf(*weights, d.Weights, isNull, error)) return false;
    if (!threshold->IsPrimitive() ||
        (threshold->prim != PrimitiveType::Double && threshold->prim != PrimitiveType::Single)) {
        error = "symbol " + d.Symbol + ": threshold is not a number";
        return false;
    }
    d.Threshold = threshold->AsDouble();
    if (!ReadVectors(g, *vectors, d.SupportVectorsForSerialize, error)) return false;
    // Weights and vectors pair by index. Three weights with two vectors are refused here, and a
    // null vector array passes only when there are no weights.
    if (d.Weights.size() != d.SupportVectorsForSerialize.size()) {
        error = "symbol " + d.Symbol + ": " + std::to_string(d.Weights.size()) + " weights for " +
                std::to_string(d.SupportVectorsForSerialize.size()) + " support vectors";
        return false;
    }
    // The machines use the vectors carried for serialisation, whatever else the file holds.
    d.SupportVectors.clear();
    for (const auto& sv : d.SupportVectorsForSerialize) d.SupportVectors.push_back(sv.Vector);
    return true;
}

}  // namespace

// The machines get their own copies of the vectors and weights, so a change to TrainedData does
// not reach Predict until this runs again. The returned reference is to the member list, which the
// next call empties and refills.
const std::vector<TrainedSVM>& SVMTrainedModelBinary::CreateSVM() {
    m_trainedSVMs.clear();
    auto kernel = std::make_shared<const PolyKernel>();
    for (auto& data : TrainedData) {
        // TrainedData is public and may be filled without ReadData, so the working vectors are
        // derived again and whatever SupportVectors held is dropped.
        data.SupportVectors.clear();
        for (const auto& sv : data.SupportVectorsForSerialize) data.SupportVectors.push_back(sv.Vector);
        // The constructor throws when the counts of weights and vectors differ; catching it inside
        // the loop lets the remaining symbols still get their machines.
        try {
            auto machine = std::make_shared<KernelSupportVectorMachine>(
                kernel, static_cast<int>(data.Weights.size()), data.SupportVectors, data.Weights, data.Threshold);
            m_trainedSVMs.push_back({data.Symbol, std::move(machine)});
        } catch (const std::invalid_argument& e) {
            Platform::Log::Error("[SVMTrainedModelBinary] symbol " + data.Symbol + " left out: " + e.what());
        }
    }
    return m_trainedSVMs;
}

std::string SVMTrainedModelBinary::Predict(std::span<const double> description) const {
    // Starting at the floor lets one strict comparison serve as both limit and tie rule: outputs
    // 0.15, 0.7 and 0.7 give the second symbol, and a lone 0.2 gives UNKNOWN. NaN compares false
    // and so never wins.
    double best = MIN_SCORE;
    std::string result = UNKNOWN;
    for (const TrainedSVM& svm : m_trainedSVMs) {
        double v = 0.0;
        try {
            v = svm.Machine->Compute(description);
        } catch (const std::invalid_argument& e) {
            Platform::Log::Error("[SVMTrainedModelBinary] symbol " + svm.Symbol + " skipped: " + e.what());
            continue;
        }
        if (v > best) {
            result = svm.Symbol;
            best = v;
        }
    }
    return result;
}

Nrbf::ReadOptions SVMTrainedModelBinary::BinaryReadOptions() {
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
    // SVM_CLASS is not listed because ToBinaryGraph leaves the member of that type null.
    o.classes = {MODEL_CLASS, DATA_CLASS, VECTOR_CLASS, Nrbf::ListClassName(DATA_CLASS, ASSEMBLY)};
    o.maxStringBytes = 4096;
    o.maxMembers = 16;
    o.maxDepth = 16;
    // Room for about 2000 support vectors of 8100 values (the demo's model has some 660).
    o.maxElements = std::size_t(1) << 24;
    o.acyclic = true;
    return o;
}

// The first bad entry rejects the whole model, whereas CreateSVM only leaves an entry out. The
// result has no machines yet.
std::unique_ptr<SVMTrainedModelBinary> SVMTrainedModelBinary::FromBinaryGraph(const Nrbf::Graph& g, const Value& root,
                                                                              std::string& error) {
    const Nrbf::Object* o = g.ClassOf(root, MODEL_CLASS, error);
    if (!o) return nullptr;
    const Value* list = MemberOf(*o, "TrainedData", error);
    if (!list) return nullptr;
    std::vector<Value> items;
    bool isNull = false;
    if (!g.ListItems(*list, items, isNull, error)) return nullptr;
    auto model = std::make_unique<SVMTrainedModelBinary>();
    // Sizing first lets each entry be read in place and keeps the file's order, which later
    // decides ties in Predict.
    model->TrainedData.resize(items.size());
    for (std::size_t k = 0; k < items.size(); ++k)
        if (!ReadData(g, items[k], model->TrainedData[k], error)) return nullptr;
    return model;
}

// Works from the leaves up, because a parent can refer to a child only by the id the graph gave
// it.
Value SVMTrainedModelBinary::ToBinaryGraph(Nrbf::Graph& g) const {
    const std::string library = Nrbf::LibraryName(ASSEMBLY);
    auto vectorMeta = Nrbf::ClassMetadata::Make(VECTOR_CLASS, library,
                                                {{"Vector", MemberType::PrimitiveArray(PrimitiveType::Double)}});
    // The values passed to AddClass below follow this member order; a member added or moved here
    // must be added or moved there too.
    auto dataMeta =
        Nrbf::ClassMetadata::Make(DATA_CLASS, library,
                                  {{"Symbol", MemberType::String()},
                                   {"SupportVectors", MemberType::SystemClass("System.Double[][]")},
                                   {"Weights", MemberType::PrimitiveArray(PrimitiveType::Double)},
                                   {"Threshold", MemberType::Primitive(PrimitiveType::Double)},
                                   {"SupportVectorsForSerialize", MemberType::Class(VECTOR_CLASS + "[]", library)}});
    auto modelMeta =
        Nrbf::ClassMetadata::Make(MODEL_CLASS, library,
                                  {{"TrainedData", MemberType::SystemClass(Nrbf::ListClassName(DATA_CLASS, library))},
                                   {"trainedSVMs", MemberType::Class(SVM_CLASS + "[]", library)}});

    std::vector<Value> items;
    for (const auto& d : TrainedData) {
        std::vector<Value> vectors;
        for (const auto& sv : d.SupportVectorsForSerialize) {
            const std::int32_t arr = g.AddDoubleArray(sv.Vector);
            vectors.push_back(Value::Ref(g.AddClass(vectorMeta, {Value::Ref(arr)})));
        }
        const std::int32_t symbol = g.AddString(d.Symbol);
        // The machines are rebuilt from the vectors carried for serialisation, so these are not written.
        const std::int32_t weights = g.AddDoubleArray(d.Weights);
        const std::int32_t vectorArray =
            g.AddObjectArray(std::move(vectors), Nrbf::ArrayForm::Binary, MemberType::Class(VECTOR_CLASS, library));
        items.push_back(Value::Ref(g.AddClass(dataMeta, {Value::Ref(symbol), Value::Null(), Value::Ref(weights),
                                                         Value::Double(d.Threshold), Value::Ref(vectorArray)})));
    }
    const std::int32_t list = g.AddList(DATA_CLASS, library, std::move(items));
    return Value::Ref(g.AddClass(modelMeta, {Value::Ref(list), Value::Null()}));
}

}  // namespace ImageRecognition
