/*
 * Lays out a parsed recipe as tile ids in one grid per layer. layOutStage hands the recipe to a
 * Builder, which first settles the height of the ground in each column, then lays terrain and
 * steps, then the placed things, the scattered ones and last the girl runner's automatic jumps.
 * Each of these stages relies on what the earlier ones left in shared tables of ground heights,
 * step rows, taken cells and obstacles, so their order matters. Faults are gathered along the way,
 * and a layout comes back only if there were none. Rows count from the bottom here, while cells
 * are stored top row first.
 */
#include "tools/stagegen/stage_layout.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "tools/art/dice.hpp"

namespace stagegen {

namespace st = stagetiles;

// Ids run on through st::tilesets in order, starting at 1 because 0 marks an empty cell. If the
// first set had 3 tiles, the second would start at 4, so resizing a set moves the ids of all sets
// after it.
std::uint32_t firstGidOf(st::Tileset set)
{
    std::uint32_t gid = 1;
    for (int i = 0; i < int(set); ++i) {
        gid += std::uint32_t(st::tilesets[i].tiles.size());
    }
    return gid;
}

std::uint32_t gidOf(st::Tileset set, int localId)
{
    return firstGidOf(set) + std::uint32_t(localId);
}

// Anything outside the map reads as empty, so callers may look past an edge without checking. The
// row is flipped for storage: with width 100 and height 10, column 5 of row 0 is index 9 * 100 + 5
// = 905.
std::uint32_t StageLayout::at(MapLayer layer, int column, int row) const
{
    if (column < 0 || column >= width || row < 0 || row >= height) {
        return 0;
    }
    return cells[int(layer)][size_t(height - 1 - row) * size_t(width) + size_t(column)];
}

// Unlike `at`, this does not check its bounds: the column and row must already be known to lie in
// the map.
void StageLayout::set(MapLayer layer, int column, int row, std::uint32_t gid)
{
    cells[int(layer)][size_t(height - 1 - row) * size_t(width) + size_t(column)] = gid;
}

namespace {

// Gaps and hills in whole columns; `surface` is the row of each column's top ground piece.
constexpr int noGround = -1;
// Rows a runner needs between the ground and what hangs above it, so that it runs beneath.
constexpr int hangClearance = 3;
// Scattered obstacles keep this many columns from each other, from gaps and from the start.
constexpr int obstacleSpacing = 4;
// With start at column 5, no obstacle is scattered before column 19.
constexpr int clearAfterStart = 14;
// Where the girl runner jumps before a gap she would run into (before a block: the recipe's
// jump-lead).
constexpr int jumpBeforeGap = 2;

// The same words as the placing keywords of a recipe, so a message names the thing as the designer
// wrote it.
const char* thingName(Thing thing)
{
    switch (thing) {
        case Thing::Gap:
            return "gap";
        case Thing::Hill:
            return "hill";
        case Thing::Step:
            return "step";
        case Thing::Block:
            return "block";
        case Thing::Enemy:
            return "enemy";
        case Thing::Jump:
            return "jump";
        case Thing::Dash:
            return "dash";
        case Thing::Damage:
            return "damage";
        case Thing::Girls:
            return "girls";
        case Thing::GirlJump:
            return "girl-jump";
        case Thing::GirlWait:
            return "girl-wait";
    }
    return "?";
}

// Meant for one build() per object: the tables below fill up during the run and are not all
// cleared at its start. The recipe and the error list are held by reference and must outlive it.
class Builder {
public:
    Builder(const Recipe& recipe, std::vector<std::string>& errors)
        : m_recipe(recipe), m_errors(errors), m_dice(recipe.seed)
    {}

    std::optional<StageLayout> build()
    {
        // The caller's list may already hold faults, so success is judged by whether the count
        // grew.
        const size_t before = m_errors.size();
        m_layout.name = m_recipe.name;
        m_layout.tiles = m_recipe.tiles;
        m_layout.width = m_recipe.length;
        m_layout.mode = m_recipe.mode;
        for (auto& layer : m_layout.cells) {
            layer.assign(size_t(m_layout.width) * size_t(m_layout.height), 0);
        }
        m_surface.assign(size_t(m_layout.width), st::groundRow);
        // All gaps and hills are applied before anything is laid, since terrain pieces depend on
        // their neighbours. Likewise all steps come before the placements, so an "on-step" line
        // may stand above its step's line in the recipe.
        shapeGround();
        checkEnds();
        layTerrain();
        laySteps();
        for (const Placement& p : m_recipe.placements) {
            place(p);
        }
        // After the placements, so that scattered things fit around what the designer put down by
        // hand.
        for (const Scatter& s : m_recipe.scatters) {
            scatter(s);
        }
        if (m_recipe.autoJumps) {
            // Last, because it needs the blocks from both placements and scatters, and gives way
            // to action points that are already there.
            addAutoJumps();
        }
        m_layout.startX = m_recipe.start * st::tileSize;
        m_layout.girlStartX = m_recipe.girlStart * st::tileSize;
        if (m_errors.size() != before) {
            return std::nullopt;
        }
        return m_layout;
    }

private:
    bool fail(int line, const std::string& what)
    {
        m_errors.push_back(m_recipe.name + ".recipe:" +
                           (line > 0 ? std::to_string(line) + ": " : std::string(" ")) + what);
        return false;
    }
    bool fail(const Placement& p, const std::string& what)
    {
        return fail(p.line, std::string(thingName(p.thing)) + " at " + std::to_string(p.column) +
                                ": " + what);
    }

    int width() const { return m_layout.width; }
    bool inside(int column) const { return column >= 0 && column < width(); }
    // Columns outside the map count as having no ground. Code that wants the stage to repeat has
    // to go through wrapped(), which turns −1 into the last column.
    int surface(int column) const { return inside(column) ? m_surface[size_t(column)] : noGround; }
    // The stage repeats after its width, so the pieces at its ends meet those at the other end.
    int wrapped(int column) const { return (column % width() + width()) % width(); }

    void shapeGround()
    {
        // The recipe line that shaped each column. Lines count from 1, so 0 means untouched.
        std::vector<int> shapedBy(size_t(width()), 0);
        for (const Placement& p : m_recipe.placements) {
            if (p.thing != Thing::Gap && p.thing != Thing::Hill) {
                continue;
            }
            if (p.column + p.length > width()) {
                fail(p, "runs past the end of the map (length " + std::to_string(width()) + ")");
                continue;
            }
            for (int c = p.column; c < p.column + p.length; ++c) {
                if (shapedBy[size_t(c)] != 0) {
                    fail(p, "column " + std::to_string(c) + " is shaped already by line " +
                                std::to_string(shapedBy[size_t(c)]));
                    // One message for each overlapping line is enough; the next columns would
                    // probably repeat it.
                    break;
                }
                shapedBy[size_t(c)] = p.line;
                m_surface[size_t(c)] = p.thing == Thing::Gap ? noGround : st::groundRow + p.height;
            }
        }
    }

    // The runners start on level ground, and the seam where the stage repeats is level ground.
    void checkEnds()
    {
        for (int c : {0, 1, width() - 2, width() - 1}) {
            if (surface(c) != st::groundRow) {
                fail(0, "column " + std::to_string(c) +
                            ": the first and last two columns must be level ground");
            }
        }
        if (m_recipe.start >= width() || m_recipe.girlStart >= width()) {
            fail(0, "a start column lies past the end of the map");
            // surface() gives noGround past the end, so going on would report the same column
            // again as not level.
            return;
        }
        if (m_recipe.girlStart <= m_recipe.start) {
            fail(0, "girl-start must lie ahead of start");
        }
        for (int c : {m_recipe.start, m_recipe.girlStart}) {
            if (surface(c) != st::groundRow) {
                fail(0, "start column " + std::to_string(c) + " is not on level ground");
            }
        }
    }

    // Neighbours are looked up around the seam: column −1 is the last column and column width() is
    // the first.
    bool groundAt(int column, int row) const { return surface(wrapped(column)) >= row; }

    void layTerrain()
    {
        for (int c = 0; c < width(); ++c) {
            const int top = surface(c);
            // In a gap `top` is −1, so the loop does not run and the column stays empty.
            for (int r = 0; r <= top; ++r) {
                const bool left = groundAt(c - 1, r);
                const bool right = groundAt(c + 1, r);
                // Tested only on the top row. A lower row without neighbours means the top has
                // none either, so the column is reported once.
                if (r == top && !left && !right) {
                    fail(0, "column " + std::to_string(c) +
                                ": a ground piece one column wide (make gaps and hills leave two)");
                }
                // Piece 0 is a left end, 1 a middle and 2 a right end. On a hill two wide the top
                // row gets 0 and 2; one column alone would need to be both ends, hence the fault
                // above.
                const int piece = left ? (right ? 1 : 2) : 0;
                const st::Tileset set = r == top ? st::Tileset::Ground : st::Tileset::Fill;
                m_layout.set(MapLayer::Terrain, c, r, gidOf(set, piece));
            }
        }
    }

    void laySteps()
    {
        for (const Placement& p : m_recipe.placements) {
            if (p.thing != Thing::Step) {
                continue;
            }
            const int row = st::groundRow + p.height;
            if (p.column + p.length > width()) {
                fail(p, "runs past the end of the map");
                continue;
            }
            if (row + 3 > st::mapRows) {
                fail(p, "too high: leave three rows above it");
                continue;
            }
            bool fits = true;
            // Looks one column past each end, because two steps side by side in the same row would
            // read as one long step. Steps in different rows may overlap. `fits` stops the loop at
            // the first clash.
            for (int c = p.column - 1; c <= p.column + p.length && fits; ++c) {
                if (inside(c) && m_layout.at(MapLayer::Step, c, row) != 0) {
                    fits = fail(p, "touches another step at column " + std::to_string(c));
                }
            }
            for (int c = p.column; c < p.column + p.length && fits; ++c) {
                // On level ground a height of 2 just passes, with one free row between; above a
                // hill of rise 1 it takes 3. Over a gap the surface is −1, so a step may bridge
                // it.
                if (surface(c) + 2 > row) {
                    fits = fail(p, "leave a free row between it and the ground at column " +
                                       std::to_string(c));
                }
            }
            if (!fits) {
                continue;
            }
            for (int c = p.column; c < p.column + p.length; ++c) {
                // A step from column 10 with length 4 gets pieces 0, 1, 1, 2. The grammar's least
                // length of 2 leaves room for both ends.
                const int piece = c == p.column ? 0 : (c == p.column + p.length - 1 ? 2 : 1);
                m_layout.set(MapLayer::Step, c, row, gidOf(st::Tileset::Step, piece));
                m_stepRow[c].push_back(row);
            }
        }
        // Recipe order need not be height order. standingRow, hang and scatter take front() as the
        // lowest step, which holds only after this sort.
        for (auto& [column, rows] : m_stepRow) {
            std::sort(rows.begin(), rows.end());
        }
    }

    // The row a thing stands in at `column`: above the ground, or above the step there.
    std::optional<int> standingRow(const Placement& p, int column)
    {
        // Needed here because the recipe reader accepts columns without knowing the map's length,
        // and runs of girls or damage can also go past the end.
        if (!inside(column)) {
            fail(p, "column " + std::to_string(column) + " is outside the map");
            return std::nullopt;
        }
        if (p.onStep) {
            const auto steps = m_stepRow.find(column);
            if (steps == m_stepRow.end()) {
                fail(p, "no step at column " + std::to_string(column));
                return std::nullopt;
            }
            // Where steps lie above each other, "on-step" means the lowest.
            return steps->second.front() + 1;
        }
        if (surface(column) == noGround) {
            fail(p, "no ground at column " + std::to_string(column));
            return std::nullopt;
        }
        return surface(column) + 1;
    }

    // Reserves a cell across all layers, so that a block and a girl, say, cannot share one. Under
    // a step two rows above the ground, the second block of a stack meets the step and is refused.
    // The line kept for each cell lets a clash name the earlier line.
    bool take(const Placement& p, int column, int row)
    {
        if (row >= st::mapRows) {
            return fail(p, "reaches above the map");
        }
        if (m_layout.at(MapLayer::Step, column, row) != 0) {
            return fail(p, "column " + std::to_string(column) + " row " + std::to_string(row) +
                               " is a step");
        }
        const auto [it, fresh] = m_taken.try_emplace({column, row}, p.line);
        if (!fresh) {
            return fail(p, "column " + std::to_string(column) + " row " + std::to_string(row) +
                               " is taken by line " + std::to_string(it->second));
        }
        return true;
    }

    void put(const Placement& p, MapLayer layer, int column, int row, std::uint32_t gid)
    {
        // Not covered by take(): a hanging enemy's tile lies one column to the right of the cell
        // it reserves, so a cell can be free in m_taken and still be filled in the layer. A row
        // above the map reads as empty here and is reported by take().
        if (m_layout.at(layer, column, row) != 0) {
            fail(p, "column " + std::to_string(column) + " row " + std::to_string(row) +
                        " of that layer is taken");
            return;
        }
        if (take(p, column, row)) {
            m_layout.set(layer, column, row, gid);
        }
    }

    // Images count from 1, and 0 falls back to the picture numbered like the stage's tiles.
    // Callers subtract 1 to get the tile's offset from the first block tile.
    int blockImage(const Placement& p) const { return p.image > 0 ? p.image : m_recipe.tiles; }
    int damageImage(const Placement& p) const
    {
        return p.image > 0 ? p.image
                           : std::min(st::rivalOfStage(m_recipe.tiles), st::damageImageCount);
    }

    void place(const Placement& p)
    {
        const auto objects = st::Tileset::Objects;
        switch (p.thing) {
            case Thing::Gap:
            case Thing::Hill:
            case Thing::Step:
                return;
            case Thing::Block:
                if (const auto row = standingRow(p, p.column)) {
                    for (int k = 0; k < p.stack; ++k) {
                        put(p, MapLayer::Block, p.column, *row + k,
                            gidOf(objects, st::objectBlock1 + blockImage(p) - 1));
                    }
                    // Blocks on steps are left out, so they get no automatic jump.
                    if (!p.onStep) {
                        m_groundBlocks.push_back(p.column);
                    }
                    m_obstacles.insert(p.column);
                }
                return;
            case Thing::Enemy:
                if (p.hang) {
                    hang(p);
                } else if (const auto row = standingRow(p, p.column)) {
                    put(p, MapLayer::Enemy, p.column, *row, gidOf(objects, st::objectEnemy));
                    m_obstacles.insert(p.column);
                }
                return;
            case Thing::Jump:
                if (const auto row = standingRow(p, p.column)) {
                    put(p, MapLayer::Object, p.column, *row, gidOf(objects, st::objectJump));
                }
                return;
            case Thing::Dash:
                if (const auto row = standingRow(p, p.column)) {
                    put(p, MapLayer::Object, p.column, *row, gidOf(objects, st::objectDash));
                    // The game stands the dash character in the next column.
                    if (!inside(p.column + 1)) {
                        fail(p, "its character would stand outside the map");
                    } else {
                        // Reserves the character's cell without drawing a tile in it, so nothing
                        // else can be put there.
                        take(p, p.column + 1, *row);
                    }
                    m_obstacles.insert(p.column);
                }
                return;
            case Thing::Damage:
                for (int k = 0; k < p.length; ++k) {
                    // Each column finds its own row, so a strip of damage follows the ground up
                    // and down a hill.
                    if (const auto row = standingRow(p, p.column + k)) {
                        put(p, MapLayer::Object, p.column + k, *row,
                            gidOf(objects, st::objectDamage1 + damageImage(p) - 1));
                        m_obstacles.insert(p.column + k);
                    }
                }
                return;
            case Thing::Girls:
                for (int k = 0; k < p.count; ++k) {
                    // "girls 10 count 5 every 2" stands them at columns 10, 12, 14, 16 and 18,
                    // each at its own height.
                    const int column = p.column + k * p.every;
                    if (const auto row = standingRow(p, column)) {
                        put(p, MapLayer::SmallGirl, column, *row,
                            gidOf(objects, st::objectSmallGirl));
                    }
                }
                return;
            case Thing::GirlJump:
            case Thing::GirlWait:
                actionPoint(
                    p.thing == Thing::GirlJump ? st::objectActionJump : st::objectActionNone,
                    p.column, &p);
                return;
        }
    }

    // An enemy upside down under the step over `column`. The game turns it about its tile's
    // corner, which puts it one column to the left of its cell: the cell is the next column.
    void hang(const Placement& p)
    {
        const auto steps = m_stepRow.find(p.column);
        if (steps == m_stepRow.end()) {
            fail(p, "hangs under a step, but there is none at column " + std::to_string(p.column));
            return;
        }
        const int row = steps->second.front() - 1;
        // On level ground a step of height h puts the enemy h − 1 rows above the surface, so h
        // must be at least 4. The default step height of 3 is too low.
        if (row < surface(p.column) + hangClearance) {
            fail(p, "the step is too low to hang under (needs " +
                        std::to_string(hangClearance + 1) + " rows above the ground)");
            return;
        }
        if (!inside(p.column + 1)) {
            fail(p, "a hanging enemy needs a column after it");
            return;
        }
        if (m_layout.at(MapLayer::Enemy, p.column + 1, row) != 0) {
            fail(p, "its cell, the next column's, holds an enemy already");
            return;
        }
        // Reserves the cell where the enemy is seen but writes the tile one column on, where the
        // game needs it. The column is not added to m_obstacles, so scattered things may still
        // land beneath.
        if (take(p, p.column, row)) {
            m_layout.set(MapLayer::Enemy, p.column + 1, row, gidOf(st::Tileset::Hang, 0));
        }
    }

    // `p` is null for automatic jumps. Those are dropped quietly when they do not fit, while a
    // placed one is reported as a fault.
    void actionPoint(int localId, int column, const Placement* p)
    {
        if (!inside(column) || column <= m_recipe.girlStart) {
            if (p) {
                fail(*p, "the girl runner starts at column " + std::to_string(m_recipe.girlStart) +
                             ": an action point behind her fires at once");
            }
            return;
        }
        // Over a gap there is no surface, so the point goes where it would on level ground.
        const int row = std::max(surface(column), st::groundRow) + 1;
        for (int r = 0; r < st::mapRows; ++r) {
            if (m_layout.at(MapLayer::ActionPoint, column, r) != 0) {
                if (p) {
                    fail(*p, "column " + std::to_string(column) + " has an action point already");
                }
                return;
            }
        }
        m_layout.set(MapLayer::ActionPoint, column, row, gidOf(st::Tileset::Objects, localId));
    }

    // A block on the ground at column 40 with the default lead of 3 asks for a jump at 37; a gap
    // starting at 50 asks for one at 48.
    void addAutoJumps()
    {
        std::vector<int> columns;
        for (int c : m_groundBlocks) {
            columns.push_back(c - m_recipe.jumpLead);
        }
        // Only the first column of a gap counts. Starting at 1 is enough, as checkEnds requires
        // ground at column 0.
        for (int c = 1; c < width(); ++c) {
            if (surface(c) == noGround && surface(c - 1) != noGround) {
                columns.push_back(c - jumpBeforeGap);
            }
        }
        std::sort(columns.begin(), columns.end());
        for (int c : columns) {
            // Sorted, the leftmost of a cluster wins: blocks at 40, 41 and 42 ask for 37, 38 and
            // 39, of which 38 is skipped next to 37 and 39 is kept. A placed girl-jump or
            // girl-wait holds back automatic jumps in its own column and the ones beside it.
            if (!hasActionPoint(c - 1) && !hasActionPoint(c) && !hasActionPoint(c + 1)) {
                actionPoint(st::objectActionJump, c, nullptr);
            }
        }
    }

    bool hasActionPoint(int column) const
    {
        for (int r = 0; r < st::mapRows; ++r) {
            if (m_layout.at(MapLayer::ActionPoint, column, r) != 0) {
                return true;
            }
        }
        return false;
    }

    // Room for a scattered obstacle at `column`: level with both neighbours, clear of gaps,
    // other obstacles and the start.
    bool roomForObstacle(int column, bool needsNext) const
    {
        if (column < m_recipe.start + clearAfterStart || column + 3 > width()) {
            return false;
        }
        // An obstacle at column 30 rules out columns 26 to 34, so the next can stand at 35. Jump
        // items are not in m_obstacles and only block their own cell, through m_taken.
        for (int c = column - obstacleSpacing; c <= column + obstacleSpacing; ++c) {
            if (!inside(c) || surface(c) != surface(column) || m_obstacles.count(c)) {
                return false;
            }
        }
        const int row = surface(column) + 1;
        // `needsNext` is for a dash, whose character takes the next column too; without it place()
        // would report a fault where this should just try another column.
        return !m_taken.count({column, row}) && (!needsNext || !m_taken.count({column + 1, row}));
    }

    // Draws columns from the seeded dice until enough have been used. The result depends on the
    // exact sequence of draws, so adding, removing or reordering one moves the scattered things of
    // existing recipes.
    void scatter(const Scatter& s)
    {
        Placement p;
        p.thing = s.thing;
        p.line = s.line;
        int placed = 0;
        // The limit keeps a crowded map from looping forever: "scatter girls 12" makes at most
        // 4800 tries, and falling short is reported as a fault.
        for (int attempt = 0; attempt < 400 * s.count && placed < s.count; ++attempt) {
            const int column = m_dice.integer(m_recipe.start + 4, width() - 3);
            p.column = column;
            p.onStep = false;
            if (s.thing == Thing::Girls) {
                // A quarter of the scattered girls wait on steps, where there are steps.
                const auto step = m_stepRow.find(column);
                // The dice are rolled only when the column has a step, so steps change the
                // sequence for the draws that follow.
                p.onStep = step != m_stepRow.end() && m_dice.chance(0.25);
                const int row = p.onStep ? step->second.front() + 1 : surface(column) + 1;
                // Checked before place(), which would turn an unlucky draw into a fault. The step
                // test matters for a girl on a step, as another step may lie directly above it.
                if ((!p.onStep && surface(column) == noGround) || m_taken.count({column, row}) ||
                    m_layout.at(MapLayer::Step, column, row) != 0) {
                    continue;
                }
            } else if (!roomForObstacle(column, s.thing == Thing::Dash)) {
                continue;
            }
            place(p);
            ++placed;
        }
        if (placed < s.count) {
            fail(s.line,
                 "scatter: room for " + std::to_string(placed) + " of " + std::to_string(s.count));
        }
    }

    const Recipe& m_recipe;
    std::vector<std::string>& m_errors;
    art::Dice m_dice;
    StageLayout m_layout;
    // The row of the top ground piece in each column, or noGround in a gap; settled by shapeGround
    // and only read after that.
    std::vector<int> m_surface;
    std::map<int, std::vector<int>> m_stepRow;   // column → rows of its steps, lowest first
    std::map<std::pair<int, int>, int> m_taken;  // (column, row) → the line that took it
    std::set<int> m_obstacles;                   // columns of blocks, enemies, damage, dashes
    std::vector<int> m_groundBlocks;             // columns of blocks on the ground
};

}  // namespace

std::optional<StageLayout> layOutStage(const Recipe& recipe, std::vector<std::string>& errors)
{
    return Builder(recipe, errors).build();
}

}  // namespace stagegen
