#include "game/platform/app_settings.hpp"

#include <rapidjson/document.h>

#include "engine/platform/file_utils.hpp"

AppSettings& AppSettings::getInstance()
{
    static AppSettings settings;
    return settings;
}

void AppSettings::resetInstanceForTests()
{
    getInstance().m_values.clear();
}

bool AppSettings::load(const std::string& path)
{
    const auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        return false;
    }
    return loadFromText(*text);
}

bool AppSettings::loadFromText(const std::string& text)
{
    rapidjson::Document doc;
    // Iterative, as the recursive parser follows nested arrays down the stack without a limit.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        return false;
    }
    std::map<std::string, Value> values = m_values;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        Value v;
        if (it->value.IsString()) {
            v.kind = Value::Kind::Text;
            v.text.assign(it->value.GetString(), it->value.GetStringLength());
        } else if (it->value.IsBool()) {
            v.kind = Value::Kind::Bool;
            v.flag = it->value.GetBool();
        } else if (it->value.IsNumber()) {
            v.kind = Value::Kind::Number;
            v.number = it->value.GetDouble();
        } else {
            continue;
        }
        values[key] = std::move(v);
    }
    m_values = std::move(values);
    return true;
}

std::string AppSettings::getString(const std::string& key, const std::string& fallback) const
{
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
    return m_values.count(key) != 0;
}

void AppSettings::setString(const std::string& key, const std::string& value)
{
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
