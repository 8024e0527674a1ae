// Reading talk files: the document's shape is checked field by field, and the first fault is
// named with its place in the document; a faulty file gives no lines at all.
#include <cstdio>
#include <string_view>

#include "engine/data/data_fields.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/data/app_common.hpp"
#include "game/save/ud_manager.hpp"
#include "game/talk/character_word.hpp"

namespace {

using engine::DataField;
using engine::DataFieldRule;
using engine::DataReader;
using Word = CharacterWord::Word;

// Font sizes a bubble can hold, points.
constexpr int kMinTextSize = 1;
constexpr int kMaxTextSize = 200;

bool readText(DataReader& reader, const DataField& field, std::string& out)
{
    return reader.read(field, out);
}

// Reads one term into the line. The && chain stops at the first failed check, so later reads do
// not run on a term of the wrong shape, and the line's terms are touched only when both fields
// were read.
bool readTerm(DataReader& reader, const DataField& term, Word& word)
{
    std::string type;
    int value = 0;
    const bool ok =
        reader.expectObject(term) && reader.checkFields(term, {"terms_type", "value"}) &&
        reader.require(term["terms_type"]) && readText(reader, term["terms_type"], type) &&
        reader.require(term["value"]) && reader.read(term["value"], value);
    if (ok) {
        word.terms.emplace(type, value);  // a type given twice keeps its first value
    }
    return ok;
}

// The table readFields() applies to each entry of "messages", writing straight into a fresh Word.
// A trailing true marks a field that must be present; for the others, Word's own initialisers
// supply the defaults.
const DataFieldRule<Word> kWordFields[] = {
    {"id", [](DataReader& r, const DataField& f, Word& w) { return r.read(f, w.id); }},
    {"message", [](DataReader& r, const DataField& f, Word& w) { return r.read(f, w.message); },
     true},
    {"chara_type",
     [](DataReader& r, const DataField& f, Word& w) {
         std::string text;
         // An absent field returns early and leaves the default, Main. Text that is present but
         // unknown is no fault either: getCharaType() turns it into Main.
         if (!f.exists()) {
             return true;
         }
         if (!r.read(f, text)) {
             return false;
         }
         w.charaType = CharacterWord::getCharaType(text);
         return true;
     }},
    {"image", [](DataReader& r, const DataField& f, Word& w) { return r.read(f, w.image); }},
    {"text_size", [](DataReader& r, const DataField& f,
                     Word& w) { return r.readInteger(f, w.textSize, kMinTextSize, kMaxTextSize); }},
    {"text_color",
     [](DataReader& r, const DataField& f, Word& w) {
         std::string text;
         // Leaves the default opaque black, rather than converting an empty text to a colour.
         if (!f.exists()) {
             return true;
         }
         if (!r.read(f, text)) {
             return false;
         }
         w.textColor = AppCommon::getColor4B(text);
         return true;
     }},
    {"terms",
     [](DataReader& r, const DataField& f, Word& w) {
         if (!r.expectArray(f)) {
             return false;
         }
         for (const DataField& term : f.items()) {
             if (!readTerm(r, term, w)) {
                 return false;
             }
         }
         return true;
     },
     true},
};

}  // namespace

bool CharacterWord::loadJson(int stageId, int subId)
{
    UDManager* saved = UDManager::getInstance();
    m_stagePlayCount = saved->getStagePlayCount(stageId, subId);
    m_stageCleared = saved->getClearStageFlag(stageId, subId);
    // An exchange left open by the previous run would otherwise hold back every ordinary line of
    // this one.
    setTalking(false);
    // Destroys the old lines, so pointers handed out earlier dangle from here on. Done before the
    // file is read, so that a failed load cannot leave another sub-stage's lines in place.
    m_words.clear();

    char fileName[64];
    // Stage 1, sub-stage 2 gives "stage1_2_talking.json". The fixed text takes 19 characters and
    // two 32-bit ints at most 11 each, 41 in all, so 64 is enough.
    std::snprintf(fileName, sizeof fileName, kTalkFile, stageId, subId);
    const auto text = engine::FileUtils::getInstance()->getStringFromFile(fileName);
    if (!text) {
        std::fprintf(stderr, "[talk] %s: cannot be read; the run goes on without talk\n", fileName);
        return false;
    }
    std::string error;
    // The file name goes in as the source, so the error text already begins with it and the
    // message below does not add it.
    if (!parseJson(*text, &error, fileName)) {
        std::fprintf(stderr, "[talk] %s; the run goes on without talk\n", error.c_str());
        return false;
    }
    return true;
}

bool CharacterWord::parseJson(const std::string& text, std::string* error,
                              const std::string& source)
{
    DataReader reader(source);
    // Lines are collected here and reach m_words only after the whole text has been read; a fault
    // in the last line therefore discards the earlier ones too.
    std::vector<std::unique_ptr<Word>> words;
    bool ok = reader.parseObject(text) && reader.checkFields(reader.root(), {"messages"});
    const DataField messages = reader.root()["messages"];
    // A document without "messages" is accepted and simply adds no lines.
    if (ok && messages.exists()) {
        ok = reader.expectArray(messages);
        // When "messages" is not an array the loop runs over an empty list, and ok stays false.
        for (const DataField& line : ok ? messages.items() : std::vector<DataField>{}) {
            auto word = std::make_unique<Word>();
            if (!engine::readFields(reader, line, kWordFields, *word)) {
                ok = false;
                break;
            }
            words.push_back(std::move(word));
        }
    }
    // Assigned on success as well, so whatever the caller's string held before is replaced.
    if (error) {
        *error = reader.error();
    }
    if (!ok) {
        return false;
    }
    // Appends to the lines already there; it is loadJson() that clears them first.
    for (auto& word : words) {
        m_words.push_back(std::move(word));
    }
    return true;
}
