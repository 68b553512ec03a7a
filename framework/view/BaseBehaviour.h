#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"

namespace Orvane {

// A behaviour that remembers where its object started: its local position and layer when the
// component was created.
class BaseBehaviour : public Platform::Behaviour {
public:
    bool Active() const;
    void SetActive(bool active);
    Platform::Vector3 OriginPosition() const { return m_originPosition; }
    int OriginLayer() const { return m_originLayer; }
    // Destroys the object that holds the component, if it still exists.
    virtual void Destroy();

protected:
    void Awake() override;

private:
    Platform::Vector3 m_originPosition{};
    int m_originLayer = 0;
};

// A sample of authoring-time field kinds; no run-time behaviour.
class BasicEditorAttribute : public Platform::Behaviour {
public:
    int m_int = 2;
    float m_float = 3.3f;
    std::string m_multiline = "Multiline description";
    std::string m_textArea = "TextArea description";
    Platform::Color m_color{1, 0, 0, 1};

    void ResetFloat() { m_float = 0; }

    template <class V>
    void Reflect(V& v) {
        v("m_int", m_int);
        v("m_float", m_float);
        v("m_multiline", m_multiline);
        v("m_textArea", m_textArea);
        v("m_color", m_color);
    }
};

// Authoring markers; nothing in the game reads them.
class MeshRendererSortingLayer : public Platform::Behaviour {};
class RendererLayerGroup : public Platform::Behaviour {};

}  // namespace Orvane
