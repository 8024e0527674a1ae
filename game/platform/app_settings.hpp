#pragma once

#include <map>
#include <optional>
#include <string>

// The values that the game leaves to whoever ships it: server addresses, service keys,
// identifiers, the package name and the desktop host's switches. They come from one JSON file,
// "settings.json" found through the search paths, or the file given with --settings. Keys are
// flat; values are texts, booleans or numbers. None of them is ever logged.
class AppSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    static AppSettings& getInstance();

    // Reads a settings file by full path (or by name through the search paths). A file that is
    // missing or not a JSON object leaves the values as they were and returns false, with the
    // reason in `error` (the file and the place in it; never a value); members of other types
    // (arrays, objects, null) are ignored.
    [[nodiscard]] bool load(const std::string& path, std::string* error = nullptr);
    // Reads settings from a JSON text, with the same rules as load(); `source` names it in the
    // error.
    [[nodiscard]] bool loadFromText(const std::string& text, std::string* error = nullptr,
                                    const std::string& source = {});

    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool getBool(const std::string& key, bool fallback = false) const;
    double getNumber(const std::string& key, double fallback = 0.0) const;
    bool has(const std::string& key) const;

    // Replaces one value (tests and command-line overrides).
    void setString(const std::string& key, const std::string& value);
    void setBool(const std::string& key, bool value);

private:
    struct Value {
        enum class Kind { Text, Bool, Number } kind = Kind::Text;
        std::string text;
        bool flag = false;
        double number = 0.0;
    };
    std::map<std::string, Value> m_values;
};
