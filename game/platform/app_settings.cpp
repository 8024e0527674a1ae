/*
 * Keeps a flat table of named settings, each holding a text, a flag or a number together with a
 * mark of which it is. Loading reads a file into text, parses it and merges the members into the
 * table in one step at the end, so a failed parse changes nothing. The getters answer from the
 * table only when the kind matches and fall back otherwise, while the setters overwrite single
 * entries.
 */
#include "game/platform/app_settings.hpp"

#include "engine/base/service_registry.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/file_utils.hpp"

AppSettings& AppSettings::getInstance()
{
    return engine::ServiceRegistry::get<AppSettings>();
}

bool AppSettings::load(const std::string& path, std::string* error)
{
    const auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        if (error) {
            *error = path + ": missing or unreadable";
        }
        return false;
    }
    return loadFromText(*text, error, path);
}

bool AppSettings::loadFromText(const std::string& text, std::string* error,
                               const std::string& source)
{
    // Nesting is no fault: values of another shape are skipped, however deep.
    engine::JsonParseOptions options;
    options.maxDepth = 0;
    engine::DataReader reader(source);
    const bool object = reader.parseObject(text, options);
    // Assigned on success too, so text the caller left in the string does not survive the call.
    if (error) {
        *error = reader.error();
    }
    if (!object) {
        return false;
    }
    // Works on a copy of the current values, so a load merges: with a="x" and b=true held, loading
    // {"b":false,"c":3} leaves a="x", b=false and c=3.
    std::map<std::string, Value> values = m_values;
    // A key given twice keeps its last value.
    for (const engine::JsonMember& member : reader.root()->getMembers()) {
        Value v;
        if (member.value.isString()) {
            v.kind = Value::Kind::Text;
            v.text = member.value.getString();
        } else if (member.value.isBool()) {
            v.kind = Value::Kind::Bool;
            v.flag = member.value.getBool();
        } else if (member.value.isNumber()) {
            v.kind = Value::Kind::Number;
            v.number = member.value.getNumber();
        } else {
            // Skipping also means that a null or an array does not erase an earlier value of the
            // same key.
            continue;
        }
        values[member.name] = std::move(v);
    }
    m_values = std::move(values);
    return true;
}

std::string AppSettings::getString(const std::string& key, const std::string& fallback) const
{
    // No conversion between kinds: a number 1 is not read as the text "1", the caller gets the
    // fallback.
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.kind != Value::Kind::Text) {
        return fallback;
    }
    return it->second.text;
}

bool AppSettings::getBool(const std::string& key, bool fallback) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.kind != Value::Kind::Bool) {
        return fallback;
    }
    return it->second.flag;
}

double AppSettings::getNumber(const std::string& key, double fallback) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.kind != Value::Kind::Number) {
        return fallback;
    }
    return it->second.number;
}

bool AppSettings::has(const std::string& key) const
{
    // True for a value of any kind, so a getter for another kind can still return its fallback.
    return m_values.count(key) != 0;
}

void AppSettings::setString(const std::string& key, const std::string& value)
{
    // A fresh Value replaces the old one whole, its kind included: after setString(key, "true"),
    // getBool(key) gives its fallback.
    Value v;
    v.kind = Value::Kind::Text;
    v.text = value;
    m_values[key] = std::move(v);
}

void AppSettings::setBool(const std::string& key, bool value)
{
    Value v;
    v.kind = Value::Kind::Bool;
    v.flag = value;
    m_values[key] = std::move(v);
}
