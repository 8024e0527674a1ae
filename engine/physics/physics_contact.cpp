/*
 * Makes a contact listener with every callback empty, already held by a RefPtr.
 */
#include "engine/physics/physics_contact.hpp"

namespace engine {

RefPtr<PhysicsContactListener> PhysicsContactListener::create()
{
    return RefPtr<PhysicsContactListener>::adopt(new PhysicsContactListener());
}

}  // namespace engine
