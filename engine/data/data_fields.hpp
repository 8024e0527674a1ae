#pragma once

#include <string_view>

#include "engine/data/data_field.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

// One row of a table of the fields an object may have: the field's name, how it is read into
// the target, and whether it must be there. One table is both the list of known fields and the
// readers, so the two cannot drift apart. `Reader` is DataReader or a class derived from it
// that carries more state (a depth, a document being built).
//
//     struct Clip { std::string name; int fps = 30; std::optional<Vec2> origin; };
//     const DataFieldRule<Clip> kClipFields[] = {
//         {"name", readField<&Clip::name>, true},
//         {"fps", [](DataReader& r, const DataField& f, Clip& c) {
//              return r.readInteger(f, c.fps, 1, 1000); }},
//         {"origin", readField<&Clip::origin>},
//     };
//     Clip clip;
//     readFields(reader, reader.root(), kClipFields, clip);
template <typename Target, typename Reader = DataReader>
struct DataFieldRule {
    std::string_view name;
    bool (*read)(Reader& reader, const DataField& field, Target& target);
    bool required = false;
};

namespace data_detail {
template <typename T>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
    using Class = C;
};
}  // namespace data_detail

// The reader of a rule that reads a data member as DataReader::read reads its type.
template <auto Member, typename Reader = DataReader>
bool readField(Reader& reader, const DataField& field,
               typename data_detail::MemberOf<decltype(Member)>::Class& target)
{
    return reader.read(field, target.*Member);
}

// Reads `object` by a table of rules: it must be an object whose members (notes aside) each
// have a rule and appear once; required fields must be there; then each rule reads its field,
// absent ones included (as absent), in the table's order. Stops at the first fault.
template <typename Reader, typename Rules, typename Target>
bool readFields(Reader& reader, const DataField& object, const Rules& rules, Target& out)
{
    const bool known = reader.checkFields(object, [&](std::string_view name) {
        for (const auto& rule : rules) {
            if (rule.name == name) {
                return true;
            }
        }
        return false;
    });
    if (!known) {
        return false;
    }
    for (const auto& rule : rules) {
        const DataField field = object[rule.name];
        if (rule.required && !reader.require(field)) {
            return false;
        }
        if (!rule.read(reader, field, out)) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
