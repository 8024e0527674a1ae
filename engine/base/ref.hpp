#pragma once

#include <cstdint>

namespace engine {

// An intrusively reference-counted object. A new object starts with a count of one, owned by
// whoever made it (normally a RefPtr from a `create` function); release() deletes it at zero.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_referenceCount; }
    void release();
    uint32_t getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    uint32_t m_referenceCount = 1;
};

}  // namespace engine
