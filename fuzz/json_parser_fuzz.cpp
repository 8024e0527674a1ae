// The JSON parser of the data kit, with and without comments, and the reads on what it gives.
#include "engine/data/data_reader.hpp"
#include "engine/data/json_parser.hpp"
#include "fuzz/fuzz_target.hpp"

namespace {

// Counts the values of a tree without recursion (a tree may be deep when the limit is off).
size_t countValues(const engine::JsonValue& root)
{
    size_t count = 0;
    std::vector<const engine::JsonValue*> pending{&root};
    while (!pending.empty()) {
        const engine::JsonValue* v = pending.back();
        pending.pop_back();
        ++count;
        if (v->isArray()) {
            for (const auto& item : v->getItems()) {
                pending.push_back(&item);
            }
        } else if (v->isObject()) {
            for (const auto& m : v->getMembers()) {
                pending.push_back(&m.value);
            }
        }
    }
    return count;
}

}  // namespace

PLIMBO_FUZZ_TARGET(json_parser)
{
    const std::string text = plimbo_fuzz::text(data, size);
    for (int variant = 0; variant < 3; ++variant) {
        engine::JsonParseOptions options;
        options.comments = variant == 1;
        options.maxDepth = variant == 2 ? 0 : 16;
        std::string error;
        const auto value = engine::parseJson(text, options, &error);
        PLIMBO_FUZZ_CHECK(value.has_value() == error.empty());
        if (!value) {
            PLIMBO_FUZZ_CHECK(error.rfind("not JSON: line ", 0) == 0);
            continue;
        }
        // Every value takes at least one byte of the text.
        PLIMBO_FUZZ_CHECK(countValues(*value) <= text.size());
    }
    // Strict reads over whatever the text holds: every fault names a path, none crashes.
    engine::DataReader reader("fuzz.json");
    if (reader.parseObject(text)) {
        for (const engine::DataMember& m : reader.root().members()) {
            engine::Vec2 v;
            engine::Color4B c;
            int i = 0;
            std::string s;
            reader.read(m.field, v) || reader.read(m.field, c) || reader.read(m.field, i) ||
                reader.read(m.field, s) || reader.checkFields(m.field, {"a", "b"});
            for (const engine::DataField& item : m.field.items()) {
                float f = 0;
                reader.readNumber(item, f, -1, 1);
            }
        }
        PLIMBO_FUZZ_CHECK(reader.ok() || reader.error().rfind("fuzz.json: ", 0) == 0);
    }
}
