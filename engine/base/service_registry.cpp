#include "engine/base/service_registry.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/base/assert.hpp"

namespace engine {

namespace {

struct Entry {
    std::atomic<void*>* slot;
    void* object;
    void (*destroy)(void*);
};

// Recursive: making a service makes the services it uses, on the same thread.
struct Book {
    std::recursive_mutex mutex;
    std::vector<Entry> entries;                  // in the order they were finished
    std::vector<std::atomic<void*>*> beingMade;  // innermost last
};

// Never destroyed: services may be reached from other objects' destructors at exit.
Book& book()
{
    static Book* b = new Book;
    return *b;
}

}  // namespace

void* ServiceRegistry::obtain(Slot& slot, MakeFn make, DestroyFn destroy, void* maker)
{
    Book& b = book();
    std::lock_guard lock(b.mutex);
    if (void* existing = slot.load(std::memory_order_acquire)) {
        return existing;  // made by another thread meanwhile
    }
    ENGINE_ASSERT(std::find(b.beingMade.begin(), b.beingMade.end(), &slot) == b.beingMade.end(),
                  "a service reached itself while it was being made");
    b.beingMade.push_back(&slot);
    void* object = make(maker);
    b.beingMade.pop_back();
    ENGINE_ASSERT(object != nullptr, "a service could not be made");
    b.entries.push_back(Entry{&slot, object, destroy});
    slot.store(object, std::memory_order_release);
    return object;
}

void ServiceRegistry::tearDown(Slot* const* only, int count)
{
    Book& b = book();
    for (;;) {
        Entry victim{};
        {
            std::lock_guard lock(b.mutex);
            auto newest = std::find_if(b.entries.rbegin(), b.entries.rend(), [&](const Entry& e) {
                return only == nullptr || std::find(only, only + count, e.slot) != only + count;
            });
            if (newest == b.entries.rend()) {
                return;
            }
            victim = *newest;
            b.entries.erase(std::next(newest).base());
        }
        // Outside the lock: a destructor may reach other services, or stop a thread that does.
        // The slot still points at the service meanwhile, so whatever it stops can use it.
        victim.destroy(victim.object);
        victim.slot->store(nullptr, std::memory_order_release);
    }
}

void ServiceRegistry::destroyAll()
{
    tearDown(nullptr, 0);
}

int ServiceRegistry::count()
{
    Book& b = book();
    std::lock_guard lock(b.mutex);
    return static_cast<int>(b.entries.size());
}

}  // namespace engine
