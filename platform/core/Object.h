#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Platform {

// Shared liveness flag: weak handles and listener lists test it instead of the object itself.
struct LifeToken {
    bool alive = true;
};

// Anything whose lifetime others may observe without owning it.
class Trackable {
public:
    Trackable() : m_life(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) : m_life(std::make_shared<LifeToken>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { m_life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return m_life; }
    bool IsAlive() const { return m_life->alive; }

protected:
    void MarkDead() { m_life->alive = false; }
    // Trades liveness flags, so handles taken on one follow the other (an object rebuilt in place).
    void SwapLife(Trackable& other) { m_life.swap(other.m_life); }

private:
    std::shared_ptr<LifeToken> m_life;
};

// Base of every engine object: a name and an instance id. A destroyed object reads as
// empty through every Ref to it, whether or not its memory is still held.
class Object : public Trackable {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    ~Object() override;

    virtual const std::string& Name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    int GetInstanceID() const { return m_instanceId; }

    // "name (Type)", as the engine prints an object.
    virtual std::string ToString() const;

    // Deferred destruction at the end of the current frame.
    static void Destroy(Object* obj);
    static void Destroy(Object* obj, float delaySeconds);
    // Destruction at once.
    static void DestroyImmediate(Object* obj);

    bool IsDestroyRequested() const { return m_destroyRequested; }

protected:
    friend class Engine;
    // Trades liveness and instance id with `other`: an object rebuilt in the memory of another takes
    // over what that one was known by.
    void SwapIdentity(Object& other) {
        SwapLife(other);
        std::swap(m_instanceId, other.m_instanceId);
    }
    // Carries out the destruction: hooks, detaching, releasing. Runs once.
    virtual void DestroyNow();
    bool m_destroyRequested = false;

private:
    std::string m_name;
    int m_instanceId;
};

// Weak handle: empty once the object is destroyed. It also keeps the engine object behind
// the target (for interface types) and how to make a handle of this type from an engine
// object, so copies of object trees can remap it even where T is only declared.
template <class T>
class Ref {
public:
    using FromObjectFn = T* (*)(Object*);

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {
        if (obj) {
            m_life = obj->Life();
            m_ptr = obj;
            m_object = AsObject(obj);
            m_fromObject = &CastFrom;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
        : m_life(other.LifeHandle()), m_ptr(other.Raw()), m_object(other.RawObject()), m_fromObject(&CastFrom) {}

    T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        m_life.reset();
        m_ptr = nullptr;
        m_object = nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<LifeToken>& LifeHandle() const { return m_life; }
    T* Raw() const { return m_ptr; }
    Object* RawObject() const { return m_object; }
    // The engine object behind a live target, or null.
    Object* GetObject() const { return (m_life && m_life->alive) ? m_object : nullptr; }
    // A handle of the same type to `obj`, empty when obj is not a T or this handle cannot tell.
    Ref Rebound(Object* obj) const {
        Ref out;
        T* t = obj && m_fromObject ? m_fromObject(obj) : nullptr;
        if (t) {
            out.m_life = obj->Life();
            out.m_ptr = t;
            out.m_object = obj;
            out.m_fromObject = m_fromObject;
        }
        return out;
    }

private:
    static T* CastFrom(Object* o) {
        if constexpr (std::is_polymorphic_v<T> || std::is_base_of_v<Object, T>)
            return dynamic_cast<T*>(o);
        else
            return nullptr;
    }
    static Object* AsObject(T* obj) {
        if constexpr (std::is_base_of_v<Object, T>)
            return const_cast<Object*>(static_cast<const Object*>(obj));
        else if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(obj));
        else
            return nullptr;
    }

    std::shared_ptr<LifeToken> m_life;
    T* m_ptr = nullptr;
    Object* m_object = nullptr;
    FromObjectFn m_fromObject = nullptr;
};

// True when the pointer refers to a live object (the engine's implicit null test).
inline bool IsLive(const Trackable* t) { return t && t->IsAlive(); }

}  // namespace Platform
