/*
 * The last release() deletes the object through its virtual destructor.
 */
#include "engine/base/ref.hpp"

#include "engine/base/assert.hpp"

namespace engine {

Ref::~Ref() = default;

void Ref::release()
{
    // Decrementing an unsigned 0 would wrap to 4294967295 and skip the delete.
    ENGINE_ASSERT(m_referenceCount > 0, "release of an object already freed");
    if (--m_referenceCount == 0) {
        delete this;
    }
}

}  // namespace engine
