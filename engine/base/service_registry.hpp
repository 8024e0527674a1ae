#pragma once

#include <atomic>
#include <type_traits>

#include "engine/base/ref.hpp"

namespace engine {

// The process-wide services: the director, the caches, the file utilities, the settings, the
// game's managers. Each is made on first use of its `X::getInstance()`, which asks the registry
// for it, and the registry tears them down newest first: a service finished while another was
// being made, or made later, may use the older one until its own end, never the other way round.
//
// A service joins with one line, its getInstance():
//     UDManager* UDManager::getInstance() { return &engine::ServiceRegistry::get<UDManager>(); }
// Its destructor is its teardown (a Ref is released instead, so whoever still holds it keeps
// it). A service whose constructor reaches itself is a programmer error.
//
// The program tears everything down once, at the end of its main loop (destroyAll()). Tests
// reset through resetForTests(): everything, or only the services they name, in the same order;
// the next getInstance() makes a fresh one.
//
// Thread-safe. Reaching a service that exists takes no lock. While a service is being torn down
// it can still be reached, so the threads it stops in its destructor may use it to the end.
class ServiceRegistry {
public:
    // The service of type T, made by `new T()` on first use.
    template <typename T>
    static T& get()
    {
        return get<T>([] { return new T(); });
    }
    // The same, for services made otherwise: `make` returns a new object (a T or derived from
    // it) that the registry then owns.
    template <typename T, typename Make>
    static T& get(Make make)
    {
        if (void* existing = slotOf<T>().load(std::memory_order_acquire)) {
            return *static_cast<T*>(existing);
        }
        void* made = obtain(slotOf<T>(), &makeAs<T, Make>, &destroyAs<T>, &make);
        return *static_cast<T*>(made);
    }
    // The service if it exists, else null; never makes one.
    template <typename T>
    static T* peek()
    {
        return static_cast<T*>(slotOf<T>().load(std::memory_order_acquire));
    }

    // Tears every service down, newest first. The program's end.
    static void destroyAll();
    // Tears down only the services named, newest first, whatever the order they are named in.
    template <typename... T>
    static void destroy()
    {
        static_assert(sizeof...(T) > 0);
        Slot* const only[] = {&slotOf<T>()...};
        tearDown(only, sizeof...(T));
    }

    // The test hook: every service, or only those named, torn down newest first, so that the
    // next getInstance() makes a fresh one.
    static void resetForTests() { destroyAll(); }
    template <typename... T>
    static void resetForTests()
    {
        destroy<T...>();
    }

    // How many services exist now.
    static int count();

private:
    using Slot = std::atomic<void*>;
    using MakeFn = void* (*)(void* make);
    using DestroyFn = void (*)(void* object);

    template <typename T>
    static Slot& slotOf()
    {
        static Slot slot{nullptr};
        return slot;
    }
    template <typename T, typename Make>
    static void* makeAs(void* make)
    {
        T* object = (*static_cast<Make*>(make))();
        return object;
    }
    template <typename T>
    static void destroyAs(void* object)
    {
        if constexpr (std::is_base_of_v<Ref, T>) {
            static_cast<T*>(object)->release();
        } else {
            delete static_cast<T*>(object);
        }
    }

    static void* obtain(Slot& slot, MakeFn make, DestroyFn destroy, void* maker);
    // Tears down the services in `only` (all when null), newest first.
    static void tearDown(Slot* const* only, int count);
};

}  // namespace engine
