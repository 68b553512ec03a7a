/*
 * Keeps a process-wide table of shaders by name, and reads the property values a material hands to
 * them. The first Find installs the built-in shaders under the same lock that guards the table,
 * then looks the name up and returns null if it is absent. The getters do not report errors: a
 * missing name or a value of an unsuitable type gives zero, clear or null.
 */
#include "platform/render/Material.h"

#include <mutex>
#include <unordered_map>

namespace Platform {

void RegisterBuiltinShaders();  // UIShaders.cpp

namespace {

std::unordered_map<std::string, std::shared_ptr<Shader>>& Registry() {
    // Built on first use, so the table exists however early the first registration comes.
    static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    return shaders;
}

std::recursive_mutex& RegistryMutex() {
    // Recursive so that RegisterBuiltinShaders, which runs while Find holds the lock, can call
    // Register.
    static std::recursive_mutex m;
    return m;
}

void EnsureBuiltins() {
    static bool done = [] {
        RegisterBuiltinShaders();
        return true;
    }();
    (void)done;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    EnsureBuiltins();
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

void Shader::Register(const std::string& name, ShaderFunction fn, int passCount) {
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    auto s = std::make_shared<Shader>();
    s->SetName(name);
    s->m_fn = std::move(fn);
    s->m_passCount = passCount;
    // A second registration under the same name replaces the entry; materials holding the earlier
    // shader keep it.
    Registry()[name] = s;
}

void Shader::Run(const Texture2D& src, Texture2D& dst, const Material* material, int pass) const {
    // A shader without a function leaves dst as it was.
    if (m_fn) m_fn(src, dst, material, pass);
}

float ShaderProperties::GetFloat(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return 0.0f;
    if (auto f = std::get_if<float>(&it->second)) return *f;
    return 0.0f;
}

Color ShaderProperties::GetColor(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return Color::Clear();
    if (auto c = std::get_if<Color>(&it->second)) return *c;
    // Colours and vectors stand in for each other, here and in GetVector, with r, g, b, a matching
    // x, y, z, w.
    if (auto v = std::get_if<Vector4>(&it->second)) return {v->x, v->y, v->z, v->w};
    return Color::Clear();
}

Vector4 ShaderProperties::GetVector(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return {};
    if (auto v = std::get_if<Vector4>(&it->second)) return *v;
    if (auto c = std::get_if<Color>(&it->second)) return {c->r, c->g, c->b, c->a};
    return {};
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return nullptr;
    if (auto t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
    return nullptr;
}

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {
    if (m_shader) SetName(m_shader->Name());
}

// The Object base is built anew and only the name is carried over to it. The shader is shared with
// the original, not duplicated.
Material::Material(const Material& other)
    : Object(), ShaderProperties(other), m_shader(other.m_shader), m_keywords(other.m_keywords) {
    SetName(other.Name());
}

std::shared_ptr<Material> Material::DefaultUIMaterial() {
    // One instance serves every caller, so a property set on it shows everywhere it is used.
    static std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("UI/Default"));
    return material;
}

}  // namespace Platform
