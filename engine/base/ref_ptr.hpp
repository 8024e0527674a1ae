#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

// Owning pointer to a Ref: retains while it holds the object, releases when it lets go.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares ownership of an object that somebody else already owns.
    explicit RefPtr(T* object) : m_object(object)
    {
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get())
    {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : m_object(other.leak())
    {}
    ~RefPtr() { reset(); }

    // Copy, then swap: assigning a pointer to itself keeps the object alive throughout (the
    // self-assignment check does not recognise the idiom in a class template).
    RefPtr& operator=(const RefPtr& other)  // NOLINT(bugprone-unhandled-self-assignment)
    {
        RefPtr copy(other);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }

    // Takes over the count of one that a freshly constructed object carries.
    static RefPtr adopt(T* object)
    {
        RefPtr p;
        p.m_object = object;
        return p;
    }

    void reset()
    {
        if (m_object) {
            std::exchange(m_object, nullptr)->release();
        }
    }
    // Gives up ownership without releasing; the caller takes over the count.
    [[nodiscard]] T* leak() { return std::exchange(m_object, nullptr); }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    // A raw pointer is only handed out by a RefPtr that outlives the expression: from a temporary
    // (`Node* n = Node::create();`) it would point at an object released at the end of the line.
    T* get() const& { return m_object; }
    T* get() const&& = delete;
    operator T*() const& { return m_object; }
    operator T*() const&& = delete;
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// Constructs a T, runs its initialiser, and yields null when initialisation fails:
//   return makeRef<Sprite>([&](Sprite& s) { return s.init(...); });
template <typename T, typename Init>
RefPtr<T> makeRef(Init&& init)
{
    RefPtr<T> object = RefPtr<T>::adopt(new T());
    if (!init(*object)) {
        return nullptr;
    }
    return object;
}

}  // namespace engine
