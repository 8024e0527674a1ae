#pragma once

// RapidJSON keeps its parse state on a stack of bytes that starts without memory, and its first
// push compares `nullptr + n` with the end: pointer arithmetic on a null pointer, undefined
// behaviour that clang's UBSan reports on every parse. The stack is a template over its
// allocator, so the readers of the data kit use an allocator type of their own and this stack
// for it: the same interface, backed by memory from the moment it exists.
//
// Include this header before any other RapidJSON header, so that every reader and writer made
// for `engine::JsonStackAllocator` sees the stack below.

#include <rapidjson/allocators.h>
#include <rapidjson/internal/stack.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// The heap allocator RapidJSON uses by default, under a name of our own.
class JsonStackAllocator : public rapidjson::CrtAllocator {};

}  // namespace engine

RAPIDJSON_NAMESPACE_BEGIN
namespace internal {

template <>
class Stack<engine::JsonStackAllocator> {
public:
    Stack(engine::JsonStackAllocator* allocator, size_t stackCapacity)
        : m_allocator(allocator), m_bytes(stackCapacity > 0 ? stackCapacity : 256)
    {}

    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    void Swap(Stack& rhs) noexcept
    {
        std::swap(m_allocator, rhs.m_allocator);
        m_bytes.swap(rhs.m_bytes);
        std::swap(m_size, rhs.m_size);
    }

    void Clear() { m_size = 0; }
    void ShrinkToFit() { m_bytes.resize(m_size > 0 ? m_size : 1); }

    template <typename T>
    void Reserve(size_t count = 1)
    {
        const size_t needed = m_size + sizeof(T) * count;
        if (needed > m_bytes.size()) {
            m_bytes.resize(needed + needed / 2);
        }
    }

    template <typename T>
    T* Push(size_t count = 1)
    {
        Reserve<T>(count);
        return PushUnsafe<T>(count);
    }

    template <typename T>
    T* PushUnsafe(size_t count = 1)
    {
        RAPIDJSON_ASSERT(m_size + sizeof(T) * count <= m_bytes.size());
        T* top = reinterpret_cast<T*>(m_bytes.data() + m_size);
        m_size += sizeof(T) * count;
        return top;
    }

    template <typename T>
    T* Pop(size_t count)
    {
        RAPIDJSON_ASSERT(m_size >= sizeof(T) * count);
        m_size -= sizeof(T) * count;
        return reinterpret_cast<T*>(m_bytes.data() + m_size);
    }

    template <typename T>
    T* Top()
    {
        RAPIDJSON_ASSERT(m_size >= sizeof(T));
        return reinterpret_cast<T*>(m_bytes.data() + m_size - sizeof(T));
    }

    template <typename T>
    const T* Top() const
    {
        RAPIDJSON_ASSERT(m_size >= sizeof(T));
        return reinterpret_cast<const T*>(m_bytes.data() + m_size - sizeof(T));
    }

    template <typename T>
    T* End()
    {
        return reinterpret_cast<T*>(m_bytes.data() + m_size);
    }

    template <typename T>
    const T* End() const
    {
        return reinterpret_cast<const T*>(m_bytes.data() + m_size);
    }

    template <typename T>
    T* Bottom()
    {
        return reinterpret_cast<T*>(m_bytes.data());
    }

    template <typename T>
    const T* Bottom() const
    {
        return reinterpret_cast<const T*>(m_bytes.data());
    }

    bool HasAllocator() const { return m_allocator != nullptr; }
    engine::JsonStackAllocator& GetAllocator()
    {
        if (!m_allocator) {
            m_allocator = &m_ownAllocator;
        }
        return *m_allocator;
    }

    bool Empty() const { return m_size == 0; }
    size_t GetSize() const { return m_size; }
    size_t GetCapacity() const { return m_bytes.size(); }

private:
    engine::JsonStackAllocator* m_allocator;
    engine::JsonStackAllocator m_ownAllocator;
    // Heap memory is aligned for any type; RapidJSON pushes chars and counts here.
    std::vector<char> m_bytes;
    size_t m_size = 0;
};

}  // namespace internal
RAPIDJSON_NAMESPACE_END

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace engine {

// A text buffer and a writer that keep their stacks in the stack above.
using JsonStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonStackAllocator>;
using JsonWriter =
    rapidjson::Writer<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonStackAllocator>;

}  // namespace engine
