/*
 * Hands the game a random identifier as an object. The bound method makes the text once and stores
 * it in a UuidObject, so repeated toString calls on one object give the same answer.
 */
#include "host/desktop/desktop_uuid_host.hpp"

#include <array>
#include <memory>
#include <random>

#include "host/bridge/host_object.hpp"

namespace host {
namespace {

class UuidObject : public HostObject {
public:
    explicit UuidObject(std::string text) : m_text(std::move(text)) {}

    std::string classPath() const override { return DesktopUuidHost::kClassPath; }

    std::optional<Value> callMethod(const std::string& name, const std::string& signature,
                                    const ValueList&) override
    {
        if (name == "toString" && signature == "()Ljava/lang/String;") {
            return Value(m_text);
        }
        // An empty optional, unlike a Value, tells the caller that no method matched both name and
        // signature.
        return std::nullopt;
    }

private:
    std::string m_text;
};

}  // namespace

DesktopUuidHost::DesktopUuidHost()
{
    defineMethod("randomUUID", "()Ljava/util/UUID;", [](const ValueList&) {
        return Value(std::shared_ptr<HostObject>(std::make_shared<UuidObject>(randomUuidText())));
    });
}

std::string DesktopUuidHost::randomUuidText()
{
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // One 32-bit word fills four bytes, lowest first: 0x44332211 gives 11 22 33 44.
        const uint32_t word = device();
        for (size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    // Six bits are fixed here, leaving 122 random: 0xFF becomes 0x4F in byte 6 and 0xBF in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1 (RFC 4122)

    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters with the
        // hyphens.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace host
