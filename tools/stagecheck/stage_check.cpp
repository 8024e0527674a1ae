/*
 * Checks parsed stage maps against what the game needs from their layers, tiles and properties,
 * and reports what is missing or out of place as a list of problems. A FrameIndex is filled from
 * the sprite sheets first, then each map goes through checkFile, which reads and parses it and
 * hands it to checkMap. There a Checker walks the layers and tiles, looks up the frames they name
 * in the index and adds to one shared list, carrying on after each problem so that a single run
 * shows them together. Files that cannot be read or parsed come back as a problem too, so the
 * caller has one kind of result to handle.
 */
#include "tools/stagecheck/stage_check.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/tilemap/tmx_reader.hpp"
#include "tools/art/sheet_file.hpp"

namespace stagecheck {

namespace {

namespace fs = std::filesystem;
using engine::MapProperties;
using engine::MapProperty;
using engine::TileLayerData;
using engine::TileMapData;

// Values the "category" property of a tile must have, depending on its layer. They are compared
// for equality and not as a bit mask, so a tile with 6 passes neither as 2 nor as 4.
constexpr int categoryGround = 2;
constexpr int categorySmallGirl = 4;
constexpr int categoryEnemy = 8;
constexpr int categoryBlock = 128;
constexpr int categoryJumpItem = 256;
constexpr int categoryDashItem = 512;
constexpr int categoryDamageFloor = 1024;
// The game makes a ground piece solid for a runner only while the runner's y is this far above
// the piece's bottom; a runner starting lower falls through it.
constexpr int oneWayMargin = 10;
// A runner may start at most this many tiles above the ground it drops onto.
constexpr int maxStartDropTiles = 2;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// One map's checks, collecting problems as they are found.
class Checker {
public:
    // Keeps references to the map and the frame index, so both must outlive the checker.
    Checker(std::string file, const TileMapData& map, std::optional<int> stage,
            const FrameIndex& frames)
        : m_file(std::move(file)), m_map(map), m_stage(stage), m_frames(frames)
    {}

    // Runs the checks from the outside in: layers, then layer properties, then tiles, then the
    // start positions, which need the earlier values. Problems come out in that order.
    std::vector<Problem> run()
    {
        const TileLayerData* terrain = layer("terrain");
        const TileLayerData* actions = layer("target_actionpoint");
        if (!terrain) {
            mapProblem("no layer \"terrain\" (the ground, and the runners' start)");
        }
        if (!actions) {
            mapProblem("no layer \"target_actionpoint\" (the girl runner's start and jumps)");
        }
        // Called only for the problem it records when "mode" is missing or not an int; the value
        // itself plays no part in the checks.
        intProperty(terrain, "mode");
        const auto startX = intProperty(terrain, "start_position_x");
        const auto startY = intProperty(terrain, "start_position_y");
        const auto girlX = intProperty(actions, "start_position");
        for (const TileLayerData& l : m_map.layers) {
            checkTiles(l);
        }
        // A value in startX or startY means the terrain layer exists, because intProperty gives
        // nothing for a null layer. That is what makes dereferencing terrain here and in the next
        // check valid.
        if (startX && startY) {
            checkStart(*terrain, "player", *startX, *startY);
        }
        // The girl runner has only an x of her own, on the action point layer; her height is the
        // player's start_position_y.
        if (girlX && startY) {
            checkStart(*terrain, "girl runner", *girlX, *startY);
        }
        if (actions && girlX) {
            checkActionPoints(*actions, *girlX);
        }
        // Moves the list out and leaves the checker without its results, so run is meant to be
        // called once per checker.
        return std::move(m_problems);
    }

private:
    // Gives the first layer of that name, or null. The pointer leads into m_map and stays valid as
    // long as the map does.
    const TileLayerData* layer(const std::string& name) const
    {
        for (const TileLayerData& l : m_map.layers) {
            if (l.name == name) {
                return &l;
            }
        }
        return nullptr;
    }

    // An empty layer name, column and row of -1 and gid 0 mark a problem of the whole map;
    // Problem::text leaves those parts out of the line.
    void mapProblem(const std::string& message)
    {
        m_problems.push_back({m_file, {}, -1, -1, 0, {}, message});
    }

    // Column and row are -1 when the problem belongs to the layer as a whole and not to one tile.
    void problem(const TileLayerData& l, int column, int row, unsigned gid,
                 const std::string& property, const std::string& message)
    {
        m_problems.push_back({m_file, l.name, column, row, gid, property, message});
    }

    // A layer property the builder reads as a whole number.
    std::optional<int> intProperty(const TileLayerData* l, const std::string& name)
    {
        // A missing layer has already been reported by run, so its properties are not reported one
        // by one as well.
        if (!l) {
            return std::nullopt;
        }
        const MapProperty* p = l->properties.find(name);
        if (!p) {
            problem(*l, -1, -1, 0, name, "missing");
            return std::nullopt;
        }
        if (p->getType() != MapProperty::Type::Int) {
            problem(*l, -1, -1, 0, name, "not an int (" + quoted(p->asString()) + ")");
            return std::nullopt;
        }
        return p->asInt();
    }

    // Finds the tileset that owns a gid by walking the sets from the last to the first and taking
    // the first one that starts at or below it. This relies on the sets being ordered by rising
    // firstGid: with sets starting at 1 and 101, gid 105 is tile 4 of the second. The result is
    // never null; a tile without an entry, or a gid below every set, gives the shared empty
    // properties, so the checks then report what is missing.
    const MapProperties* tileProperties(unsigned gid) const
    {
        static const MapProperties none;
        for (auto set = m_map.tilesets.rbegin(); set != m_map.tilesets.rend(); ++set) {
            if (gid >= set->firstGid) {
                const auto tile = set->tiles.find(int(gid - set->firstGid));
                return tile == set->tiles.end() ? &none : &tile->second.properties;
            }
        }
        return &none;
    }

    // The stages whose sheets must hold a frame the map names.
    std::vector<int> stagesToCheck() const
    {
        if (m_stage) {
            return {*m_stage};
        }
        return m_frames.stages();
    }

    // Builds the frame name from stage, piece and property value: stage 2, "ground" and "left"
    // give run_layer/stage2/ground2_left.png. Without a fixed stage, each known stage whose sheet
    // lacks the frame adds its own problem.
    void needStageFrame(const TileLayerData& l, int column, int row, unsigned gid,
                        const std::string& property, const char* piece, const std::string& what)
    {
        const std::vector<int> stages = stagesToCheck();
        // Only possible when no stage was given and the index holds none. Without this the loop
        // below would run zero times and the tile would pass unchecked.
        if (stages.empty()) {
            problem(l, column, row, gid, property, "no stage sheet to look for its frame in");
        }
        for (int s : stages) {
            const std::string frame = "run_layer/stage" + std::to_string(s) + "/" + piece +
                                      std::to_string(s) + "_" + what + ".png";
            if (!m_frames.hasStage(s, frame)) {
                problem(l, column, row, gid, property,
                        quoted(what) + " names " + quoted(frame) + ", which stage" +
                            std::to_string(s) + ".plist lacks");
            }
        }
    }

    void needCommonFrame(const TileLayerData& l, int column, int row, unsigned gid,
                         const std::string& property, const std::string& frame)
    {
        if (!m_frames.hasCommon(frame)) {
            problem(l, column, row, gid, property,
                    "needs " + quoted(frame) + ", which run_layer_common.plist lacks");
        }
    }

    // The counterpart of intProperty for a tile. It records the problem itself, so a caller that
    // gets nothing back just skips the checks that depend on the value.
    std::optional<int> requireInt(const TileLayerData& l, int column, int row, unsigned gid,
                                  const MapProperties& p, const std::string& name)
    {
        const MapProperty* value = p.find(name);
        if (!value) {
            problem(l, column, row, gid, name, "missing");
            return std::nullopt;
        }
        if (value->getType() != MapProperty::Type::Int) {
            problem(l, column, row, gid, name, "not an int (" + quoted(value->asString()) + ")");
            return std::nullopt;
        }
        return value->asInt();
    }

    void requireCategory(const TileLayerData& l, int column, int row, unsigned gid,
                         const MapProperties& p, std::initializer_list<int> allowed)
    {
        const auto category = requireInt(l, column, row, gid, p, "category");
        // requireInt has already reported the missing or mistyped value; a second message about
        // the allowed ones would add nothing.
        if (!category) {
            return;
        }
        for (int a : allowed) {
            if (*category == a) {
                return;
            }
        }
        // Joins the allowed values for the message, for example "256 or 512 or 1024" on the object
        // layer.
        std::string list;
        for (int a : allowed) {
            list += (list.empty() ? "" : " or ") + std::to_string(a);
        }
        problem(l, column, row, gid, "category",
                std::to_string(*category) + " where layer " + quoted(l.name) + " needs " + list);
    }

    void checkTiles(const TileLayerData& l)
    {
        static const std::set<std::string> known = {
            "terrain", "step", "smallgirl", "enemy", "block", "object", "target_actionpoint"};
        if (!known.count(l.name)) {
            return;  // the game reads no other layer
        }
        for (int row = 0; row < l.height; ++row) {
            for (int column = 0; column < l.width; ++column) {
                // Cells are stored row by row from the top, so row 2, column 3 of a layer 10 wide
                // is cell 23. The cell also carries the editor's flip and rotation flags, which
                // must be masked off before the gid is compared or looked up.
                const uint32_t cell = l.cells[size_t(row) * size_t(l.width) + size_t(column)];
                const unsigned gid = cell & engine::kTileGidBits;
                if (gid == 0) {
                    continue;
                }
                // The flags are reported but do not end the checks: the tile's properties are
                // still examined under its plain gid.
                if (cell & engine::kTileFlagBits) {
                    problem(l, column, row, gid, {},
                            "turned or mirrored in the editor; the game draws it as it stands");
                }
                checkTile(l, column, row, gid, *tileProperties(gid));
            }
        }
    }

    void checkTile(const TileLayerData& l, int column, int row, unsigned gid,
                   const MapProperties& p)
    {
        if (l.name == "terrain" || l.name == "step") {
            requireCategory(l, column, row, gid, p, {categoryGround});
            const std::string position = p.getString("image_position");
            // An empty value counts as missing, since it would yield a frame name with nothing
            // after the underscore.
            if (!p.has("image_position") || position.empty()) {
                problem(l, column, row, gid, "image_position", "missing");
            } else {
                needStageFrame(l, column, row, gid, "image_position",
                               l.name == "terrain" ? "ground" : "step", position);
            }
        } else if (l.name == "smallgirl") {
            requireCategory(l, column, row, gid, p, {categorySmallGirl});
            if (p.getString("kind") != "score") {
                problem(l, column, row, gid, "kind",
                        p.has("kind") ? quoted(p.getString("kind")) +
                                            ", not \"score\": she is collected for nothing"
                                      : "missing: she is collected for nothing (needs \"score\")");
            }
        } else if (l.name == "enemy") {
            requireCategory(l, column, row, gid, p, {categoryEnemy});
            // The property is optional: an enemy without it is accepted as it is, and only
            // "reverse" is accepted when it is there.
            if (p.has("direction")) {
                if (p.getString("direction") != "reverse") {
                    problem(l, column, row, gid, "direction",
                            quoted(p.getString("direction")) + " means nothing (only \"reverse\")");
                } else if (column == 0) {
                    problem(l, column, row, gid, "direction",
                            "a hanging enemy shows one tile to the left: outside the map");
                }
            }
        } else if (l.name == "block") {
            requireCategory(l, column, row, gid, p, {categoryBlock});
            if (const auto id = requireInt(l, column, row, gid, p, "image_id")) {
                needCommonFrame(l, column, row, gid, "image_id",
                                "run_layer/common/block_" + std::to_string(*id) + ".png");
            }
        } else if (l.name == "object") {
            checkObject(l, column, row, gid, p);
        } else if (l.name == "target_actionpoint") {
            // A tile without "detail" passes; only a value that is present has to be the int 0 or
            // 1.
            const MapProperty* detail = p.find("detail");
            if (detail && (detail->getType() != MapProperty::Type::Int ||
                           (detail->asInt() != 0 && detail->asInt() != 1))) {
                problem(
                    l, column, row, gid, "detail",
                    quoted(detail->asString()) + ": the girl runner knows 0 (jump) and 1 (none)");
            }
        }
    }

    void checkObject(const TileLayerData& l, int column, int row, unsigned gid,
                     const MapProperties& p)
    {
        // Reports a wrong category but does not stop the method. Any value outside these three
        // falls to the empty default below, so it is not reported twice.
        requireCategory(l, column, row, gid, p,
                        {categoryJumpItem, categoryDashItem, categoryDamageFloor});
        switch (p.getInt("category")) {
            case categoryJumpItem:
                // The item needs jump_1.png to jump_3.png, and each one the sheet lacks is a
                // problem of its own.
                for (int k = 1; k <= 3; ++k) {
                    needCommonFrame(l, column, row, gid, "category",
                                    "run_layer/common/jump_" + std::to_string(k) + ".png");
                }
                break;
            case categoryDashItem:
                for (int k = 1; k <= 3; ++k) {
                    needCommonFrame(l, column, row, gid, "category",
                                    "run_layer/common/step_dash_" + std::to_string(k) + ".png");
                }
                needCommonFrame(l, column, row, gid, "category", "run_layer/common/yabe_dash.png");
                // In a layer 100 wide, column 98 still has room for the character in column 99,
                // while column 99 has none.
                if (column + 1 >= l.width) {
                    problem(l, column, row, gid, "category",
                            "its dash character stands in the next column: outside the map");
                }
                break;
            case categoryDamageFloor:
                if (const auto id = requireInt(l, column, row, gid, p, "image_id")) {
                    needCommonFrame(
                        l, column, row, gid, "image_id",
                        "run_layer/common/ground_damage" + std::to_string(*id) + ".png");
                }
                break;
            default:
                break;
        }
    }

    // A runner starts on ground: in its column some ground or step piece lies below it, close
    // enough to land on, and low enough to be solid for it.
    void checkStart(const TileLayerData& terrain, const std::string& who, int x, int y)
    {
        const std::string where =
            who + " start (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        const int width = m_map.width * m_map.tileWidth;
        const int height = m_map.height * m_map.tileHeight;
        // The far edges are exclusive: a map 3200 wide accepts x up to 3199. Returning here also
        // keeps the column below within the map, and a tile width of 0 never reaches the division,
        // because the width is then 0 and no x lies inside.
        if (x < 0 || x >= width || y < 0 || y >= height) {
            problem(terrain, -1, -1, 0, who == "player" ? "start_position_x" : "start_position",
                    where + " lies outside the map (" + std::to_string(width) + " x " +
                        std::to_string(height) + ")");
            return;
        }
        const int column = x / m_map.tileWidth;
        std::optional<int> surface;
        for (const TileLayerData* l : {layer("terrain"), layer("step")}) {
            if (!l) {
                continue;
            }
            for (int row = 0; row < l->height; ++row) {
                if ((l->cells[size_t(row) * size_t(l->width) + size_t(column)] &
                     engine::kTileGidBits) == 0) {
                    continue;
                }
                // Rows count down from the top while y counts up from the bottom. In a map 10 rows
                // high with tiles of 32, row 9 has its bottom at 0 and row 7 at 64.
                const int bottom = (m_map.height - row - 1) * m_map.tileHeight;
                // Keeps the highest piece, from terrain and step together, that is solid for a
                // runner at y. The comparison is strict: a piece with its bottom at 64 counts for
                // y 75 but not for y 74.
                if (bottom + oneWayMargin < y && (!surface || bottom > *surface)) {
                    surface = bottom;
                }
            }
        }
        if (!surface) {
            // Every piece in the column is too high for this start or the column is empty; either
            // way the runner would fall through.
            problem(terrain, column, -1, 0, {},
                    where + ": no ground below it in column " + std::to_string(column));
        } else if (y - (*surface + m_map.tileHeight) > maxStartDropTiles * m_map.tileHeight) {
            // The drop is measured from the top of the piece. With tiles of 32 and a bottom at 64
            // the top is 96, so y 160 is a drop of 64 and still allowed, while 161 is reported. A
            // y below the top gives a negative drop and passes.
            problem(terrain, column, -1, 0, {},
                    where + ": the ground below lies " +
                        std::to_string(y - *surface - m_map.tileHeight) + " points down");
        }
    }

    void checkActionPoints(const TileLayerData& actions, int girlX)
    {
        for (int row = 0; row < actions.height; ++row) {
            for (int column = 0; column < actions.width; ++column) {
                const unsigned gid =
                    actions.cells[size_t(row) * size_t(actions.width) + size_t(column)] &
                    engine::kTileGidBits;
                // Compares the left edge of the tile with her start, equality included: with tiles
                // of 32 and a start at 64, column 2 is reported and column 3 is not. Any filled
                // cell counts, whatever its "detail" says.
                if (gid != 0 && column * m_map.tileWidth <= girlX) {
                    problem(actions, column, row, gid, {},
                            "behind the girl runner's start (" + std::to_string(girlX) +
                                "): it fires at once");
                }
            }
        }
        // checkStart runs for her only when the terrain layer gives a start_position_y, so without
        // one this is the check that catches a start beyond the right edge.
        if (girlX >= m_map.width * m_map.tileWidth) {
            problem(actions, -1, -1, 0, "start_position", "lies past the end of the map");
        }
    }

    std::string m_file;
    const TileMapData& m_map;
    std::optional<int> m_stage;
    const FrameIndex& m_frames;
    std::vector<Problem> m_problems;
};

// Reads a whole file unchanged, or gives nothing when it cannot be opened. An empty file gives an
// empty string, which is a different result. It takes its path as a string because it is also
// handed to the map reader as its way of loading files.
std::optional<std::string> readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Builds one line from the general to the particular, leaving out the parts that are not set, such
// as: a.tmx: layer "step": tile (3, 7) gid 12: property "category": missing. A column without a
// row, as checkStart records it, is written as the column alone.
std::string Problem::text() const
{
    std::string out = file;
    if (!layer.empty()) {
        out += ": layer \"" + layer + "\"";
    }
    if (column >= 0 && row >= 0) {
        out += ": tile (" + std::to_string(column) + ", " + std::to_string(row) + ") gid " +
               std::to_string(gid);
    } else if (column >= 0) {
        out += ": column " + std::to_string(column);
    }
    if (!property.empty()) {
        out += ": property \"" + property + "\"";
    }
    return out + ": " + message;
}

// A stage that was never loaded gives false, just like a frame its sheet lacks, so checking a map
// against an unknown stage reports the frames it names as missing.
bool FrameIndex::hasStage(int stage, const std::string& name) const
{
    const auto frames = m_stages.find(stage);
    return frames != m_stages.end() && frames->second.count(name) != 0;
}

std::vector<int> FrameIndex::stages() const
{
    std::vector<int> out;
    for (const auto& [stage, frames] : m_stages) {
        out.push_back(stage);
    }
    return out;
}

// Loads the shared sheet and the stage sheets below the content folder. If the shared sheet does
// not load, its part stays empty and each common frame a map needs is then reported.
FrameIndex FrameIndex::fromContent(const fs::path& contentDir)
{
    FrameIndex index;
    if (const auto common =
            art::SheetFile::read(contentDir / "run_layer/common/run_layer_common.plist")) {
        for (const art::SheetFrame& f : common->frames) {
            index.addCommon(f.name);
        }
    }
    // Stages are counted from 1 up to the first sheet that does not load, so their numbers must
    // have no gap: with sheets for 1, 2 and 4, only 1 and 2 are known.
    for (int stage = 1;; ++stage) {
        const std::string s = std::to_string(stage);
        const auto sheet =
            art::SheetFile::read(contentDir / ("run_layer/stage" + s) / ("stage" + s + ".plist"));
        if (!sheet) {
            break;
        }
        index.m_stages[stage];  // known even when it holds no frames
        for (const art::SheetFrame& f : sheet->frames) {
            index.addStage(stage, f.name);
        }
    }
    return index;
}

// Takes the stage from the file name alone, ignoring folders: stage_3_2.tmx gives 3. Names of
// another form and stage 0 give nothing, which makes the checker use the stages in the index.
std::optional<int> stageOfFile(const std::string& fileName)
{
    int stage = 0;
    int sub = 0;
    char tail = 0;
    const std::string name = fs::path(fileName).filename().string();
    // sscanf does not tell whether literal text after the last conversion matched. Reading one
    // more character after ".tm" makes the count reach 3 only when that part is really there.
    if (std::sscanf(name.c_str(), "stage_%d_%d.tm%c", &stage, &sub, &tail) == 3 && stage > 0) {
        return stage;
    }
    return std::nullopt;
}

// The file name serves only as a label in the problems; nothing is read from disk here.
std::vector<Problem> checkMap(const std::string& file, const TileMapData& map,
                              std::optional<int> stage, const FrameIndex& frames)
{
    return Checker(file, map, stage, frames).run();
}

std::vector<Problem> checkFile(const fs::path& path, std::optional<int> stage,
                               const FrameIndex& frames)
{
    const std::string file = path.string();
    const auto text = readText(file);
    if (!text) {
        return {{file, {}, -1, -1, 0, {}, "cannot be read"}};
    }
    engine::TmxReader reader(file, path.parent_path().string());
    const auto map = reader.read(*text, readText);
    if (!map) {
        // The reader's message names the file and the place already.
        Problem p{file, {}, -1, -1, 0, {}, reader.error()};
        // Problem::text puts the file name in front again, so a message such as "a.tmx: bad tag"
        // is cut to "bad tag" to avoid naming it twice. A message that starts otherwise is kept
        // whole.
        const std::string prefix = file + ": ";
        if (p.message.rfind(prefix, 0) == 0) {
            p.message = p.message.substr(prefix.size());
        }
        return {p};
    }
    return checkMap(file, *map, stage, frames);
}

}  // namespace stagecheck
