#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/Reflect.h"
#include "services/components/SmallComponents.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::Panoramics {

// One node of a street character's graph. Links between nodes are authored as the `UniqueId`
// of the node they lead to (0: none) and resolved when the graph is loaded.
class StreetNPCNodeBase : public DataAssetNode {
public:
    int UniqueId = 0;
    bool IsSavable = true;

    // The node the graph goes on to from here (none at a dead end).
    virtual StreetNPCNodeBase* GetNextNode() = 0;
    // Resolves the authored ids of the links; `find` answers none for an unknown id.
    virtual void Link(const std::function<StreetNPCNodeBase*(int)>&) {}

    template <class V>
    void Reflect(V& v) {
        v("UniqueId", UniqueId);
        v("IsSavable", IsSavable);
    }
};

// A link to another node: its authored id and the node once resolved.
struct StreetNPCLink {
    int Id = 0;
    StreetNPCNodeBase* Node = nullptr;
    void Resolve(const std::function<StreetNPCNodeBase*(int)>& find) { Node = Id ? find(Id) : nullptr; }
};

// Leads to `Next` the first time an OnStart node is entered after its character was created,
// to `Current` every later time.
class StreetNPCOnStartNode : public StreetNPCNodeBase {
public:
    StreetNPCLink Current, Next;
    bool m_createdFlag = false;

    StreetNPCNodeBase* GetNextNode() override { return m_createdFlag ? Next.Node : Current.Node; }
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override {
        Current.Resolve(find);
        Next.Resolve(find);
    }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("Current", Current.Id);
        v("Next", Next.Id);
    }
};

// Waits for a tap on the character.
class StreetNPCClickNode : public StreetNPCNodeBase {
public:
    StreetNPCLink Next;
    StreetNPCNodeBase* GetNextNode() override { return Next.Node; }
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override { Next.Resolve(find); }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("Next", Next.Id);
    }
};

// Raises a story action whose value is a blackboard string, then moves on after a delay.
class StreetNPCActionEventNode : public StreetNPCNodeBase {
public:
    StreetNPCLink Next;
    GameFlow::ActionType Type = GameFlow::ActionType::Unknown;
    std::string ValueKey;
    float TransitStateDelay = 0;

    StreetNPCNodeBase* GetNextNode() override { return Next.Node; }
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override { Next.Resolve(find); }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("Next", Next.Id);
        v("Type", Type);
        v("ValueKey", ValueKey);
        v("TransitStateDelay", TransitStateDelay);
    }
};

// Plays the blackboard performer under `PerformObjectKey` and moves on when it has played.
class StreetNPCPerformNode : public StreetNPCNodeBase {
public:
    std::string PerformObjectKey;
    StreetNPCLink Next;
    StreetNPCNodeBase* GetNextNode() override { return Next.Node; }
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override { Next.Resolve(find); }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("PerformObjectKey", PerformObjectKey);
        v("Next", Next.Id);
    }
};

// Waits until the player has looked at a figure long enough (`Exceed`) or taps (`Interrupted`).
class StreetNPCStareNode : public StreetNPCNodeBase {
public:
    float TargetStareTime = 0;
    std::string StareNPCKey;
    StreetNPCLink Exceed, Interrupted;
    float m_staringTime = 0;

    bool IsExceed() const { return m_staringTime >= TargetStareTime; }
    StreetNPCNodeBase* GetNextNode() override { return IsExceed() ? Exceed.Node : Interrupted.Node; }
    // Takes the tracker's time and answers the share of the target reached (0..1).
    float TickStareTime(const class StreetNPCStare* tracker);
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override {
        Exceed.Resolve(find);
        Interrupted.Resolve(find);
    }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("TargetStareTime", TargetStareTime);
        v("StareNPCKey", StareNPCKey);
        v("Exceed", Exceed.Id);
        v("Interrupted", Interrupted.Id);
    }
};

// Raises the blackboard event under `SceneEventKey`.
class StreetNPCSceneEventNode : public StreetNPCNodeBase {
public:
    StreetNPCLink Next;
    std::string SceneEventKey;
    StreetNPCNodeBase* GetNextNode() override { return Next.Node; }
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override { Next.Resolve(find); }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("Next", Next.Id);
        v("SceneEventKey", SceneEventKey);
    }
};

// Counts one switch of the street scene towards its achievement each time it is walked.
class StreetNPCSwitchSceneAchievementCountNode : public StreetNPCNodeBase {
public:
    static constexpr int FINISHED_FLAG = -1;
    StreetNPCLink Next;
    StreetNPCNodeBase* GetNextNode() override;
    void Link(const std::function<StreetNPCNodeBase*(int)>& find) override { Next.Resolve(find); }
    template <class V>
    void Reflect(V& v) {
        StreetNPCNodeBase::Reflect(v);
        v("Next", Next.Id);
    }
};

// A street character's graph ("Street/Graphs/NAME.json"): the nodes by kind, each written
// inline in its list, and the start node's id. `Nodes` holds them all once loaded.
class StreetNPCHolder : public Platform::Asset {
public:
    std::vector<std::shared_ptr<StreetNPCNodeBase>> Nodes;
    StreetNPCNodeBase* StartNode = nullptr;

    // The first node with the id, or none.
    StreetNPCNodeBase* GetNodeById(int id) const;
    // Adds a node (graphs built in code); call Link once all are in.
    template <class T>
    T* Add(std::shared_ptr<T> node) {
        T* raw = node.get();
        Nodes.push_back(std::move(node));
        return raw;
    }
    // Resolves every node's links and the start node from their ids.
    void Link();
    void OnLoaded() override;

    int StartNodeId = 0;
    template <class V>
    void Reflect(V& v) {
        v("StartNode", StartNodeId);
        v("OnStartNodes", m_onStart);
        v("ClickNodes", m_click);
        v("ActionEventNodes", m_action);
        v("PerformNodes", m_perform);
        v("StareNodes", m_stare);
        v("SceneEventNodes", m_sceneEvent);
        v("SwitchSceneCountNodes", m_switchCount);
    }

private:
    std::vector<std::shared_ptr<StreetNPCOnStartNode>> m_onStart;
    std::vector<std::shared_ptr<StreetNPCClickNode>> m_click;
    std::vector<std::shared_ptr<StreetNPCActionEventNode>> m_action;
    std::vector<std::shared_ptr<StreetNPCPerformNode>> m_perform;
    std::vector<std::shared_ptr<StreetNPCStareNode>> m_stare;
    std::vector<std::shared_ptr<StreetNPCSceneEventNode>> m_sceneEvent;
    std::vector<std::shared_ptr<StreetNPCSwitchSceneAchievementCountNode>> m_switchCount;
};

}  // namespace Tovasi::Panoramics
