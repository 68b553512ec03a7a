#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/serial/Nrbf.h"

namespace Tovasi {

// A type stored as a binary object graph names the records and classes its files may hold
// and converts itself to and from the graph; nothing else can be read from a file.
template <class T>
concept BinaryAsset = requires(const T& t, Platform::Nrbf::Graph& g, const Platform::Nrbf::Graph& cg,
                               const Platform::Nrbf::Value& v, std::string& error) {
    { T::BinaryReadOptions() } -> std::convertible_to<Platform::Nrbf::ReadOptions>;
    { T::FromBinaryGraph(cg, v, error) } -> std::same_as<std::unique_ptr<T>>;
    { t.ToBinaryGraph(g) } -> std::same_as<Platform::Nrbf::Value>;
};

class BinaryAssetFileSystem {
public:
    template <BinaryAsset T>
    static std::vector<std::uint8_t> SerializeObject(const T& obj) {
        Platform::Nrbf::Graph g;
        Platform::Nrbf::Value root = obj.ToBinaryGraph(g);
        g.rootId = root.IsRef() ? root.ref : 0;
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!Platform::Nrbf::Write(g, bytes, error)) {
            Platform::Log::Error("[BinaryAssetFileSystem] Serialize failed: " + error);
            bytes.clear();
        }
        return bytes;
    }

    template <BinaryAsset T>
    static bool SerializeObjectToFile(const T& obj, const std::string& path) {
        std::vector<std::uint8_t> bytes = SerializeObject(obj);
        return !bytes.empty() && WriteFile(path, bytes);
    }

    // The root of the file's graph as T; none for a null root, and none with an error line
    // for a missing, malformed or foreign file.
    template <BinaryAsset T>
    static std::unique_ptr<T> DeserializeObjectFromFile(const std::string& path) {
        Platform::Nrbf::Graph g;
        if (!ReadGraph(path, T::BinaryReadOptions(), g)) return nullptr;
        if (g.rootId == 0) return nullptr;
        std::string error;
        std::unique_ptr<T> obj = T::FromBinaryGraph(g, Platform::Nrbf::Value::Ref(g.rootId), error);
        if (!obj) Platform::Log::Error("[BinaryAssetFileSystem] " + path + ": " + error);
        return obj;
    }

    static bool ReadGraph(const std::string& path, const Platform::Nrbf::ReadOptions& options,
                          Platform::Nrbf::Graph& graph);
    static bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}  // namespace Tovasi
