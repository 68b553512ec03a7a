#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Platform {

class Material;

// A shader is a CPU function found by name: it draws `src` into `dst` (both pixel buffers,
// any sizes) with the material's properties. `pass` -1 means all passes.
using ShaderFunction = std::function<void(const Texture2D& src, Texture2D& dst, const Material* material, int pass)>;

class Shader : public Object {
public:
    // The registered shader of that name, or null (with no error: the caller decides).
    static std::shared_ptr<Shader> Find(const std::string& name);
    static void Register(const std::string& name, ShaderFunction fn, int passCount = 1);

    int PassCount() const { return m_passCount; }
    void Run(const Texture2D& src, Texture2D& dst, const Material* material, int pass) const;

private:
    ShaderFunction m_fn;
    int m_passCount = 1;
};

// Named shader properties, shared by materials and property blocks.
class ShaderProperties {
public:
    using Value = std::variant<float, Color, Vector4, std::shared_ptr<Texture>>;

    void SetFloat(const std::string& name, float v) { m_values[name] = v; }
    void SetInt(const std::string& name, int v) { m_values[name] = static_cast<float>(v); }
    void SetColor(const std::string& name, Color c) { m_values[name] = c; }
    void SetVector(const std::string& name, Vector4 v) { m_values[name] = v; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { m_values[name] = std::move(t); }
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const { return m_values.count(name) > 0; }
    bool IsEmpty() const { return m_values.empty(); }
    void Clear() { m_values.clear(); }
    const std::map<std::string, Value>& Values() const { return m_values; }

protected:
    std::map<std::string, Value> m_values;
};

// Per-renderer overrides of material properties.
class MaterialPropertyBlock : public ShaderProperties {};

class Material : public Object, public ShaderProperties {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same shader, properties and keywords.
    Material(const Material& other);
    Material& operator=(const Material&) = default;

    const std::shared_ptr<Shader>& GetShader() const { return m_shader; }
    void SetShader(std::shared_ptr<Shader> shader) { m_shader = std::move(shader); }

    // "_Color" and "_MainTex", as the engine's shortcuts.
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color::White(); }
    void SetColor(Color c) { ShaderProperties::SetColor("_Color", c); }
    using ShaderProperties::SetColor;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    void EnableKeyword(const std::string& k) { m_keywords.insert(k); }
    void DisableKeyword(const std::string& k) { m_keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return m_keywords.count(k) > 0; }
    const std::set<std::string>& Keywords() const { return m_keywords; }

    // The material UI graphics draw with when none is set (a plain tinted copy).
    static std::shared_ptr<Material> DefaultUIMaterial();

private:
    std::shared_ptr<Shader> m_shader;
    std::set<std::string> m_keywords;
};

}  // namespace Platform
