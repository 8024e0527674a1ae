#pragma once

#include <SDL2/SDL_log.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace test_support {

// Collects SDL_Log messages while it lives (and keeps them from the console); the previous
// output function comes back when it goes.
class SdlLogCapture {
public:
    SdlLogCapture()
    {
        SDL_LogGetOutputFunction(&m_previous, &m_previousData);
        SDL_LogSetOutputFunction(&SdlLogCapture::collect, this);
    }
    ~SdlLogCapture() { SDL_LogSetOutputFunction(m_previous, m_previousData); }
    SdlLogCapture(const SdlLogCapture&) = delete;
    SdlLogCapture& operator=(const SdlLogCapture&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }
    // The messages that contain every one of `parts`.
    size_t countContaining(std::initializer_list<std::string> parts) const
    {
        size_t count = 0;
        for (const std::string& message : m_messages) {
            bool all = true;
            for (const std::string& part : parts) {
                all = all && message.find(part) != std::string::npos;
            }
            count += all ? 1 : 0;
        }
        return count;
    }

private:
    static void collect(void* self, int, SDL_LogPriority, const char* message)
    {
        static_cast<SdlLogCapture*>(self)->m_messages.emplace_back(message);
    }

    SDL_LogOutputFunction m_previous = nullptr;
    void* m_previousData = nullptr;
    std::vector<std::string> m_messages;
};

}  // namespace test_support
