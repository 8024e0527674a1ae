#include "tools/art/rect_packer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>

namespace art {

namespace {

// The skyline: the free space's lower edge as segments from left to right, y growing down.
struct Segment {
    int x;
    int y;
    int width;
};

class Skyline {
public:
    explicit Skyline(int width) : m_width(width) { m_segments.push_back({0, 0, width}); }

    // Lowest top y at which a w-wide footprint fits starting at segment i; -1 when it does not.
    int fitAt(std::size_t i, int w) const
    {
        const int x = m_segments[i].x;
        if (x + w > m_width) {
            return -1;
        }
        int y = 0;
        int remaining = w;
        for (std::size_t j = i; remaining > 0 && j < m_segments.size(); ++j) {
            y = std::max(y, m_segments[j].y);
            remaining -= m_segments[j].width;
        }
        return y;
    }

    struct Spot {
        int x = 0;
        int y = 0;
        bool found = false;
    };

    Spot find(int w, int h) const
    {
        Spot best;
        int bestBottom = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < m_segments.size(); ++i) {
            const int y = fitAt(i, w);
            if (y < 0) {
                continue;
            }
            if (y + h < bestBottom) {
                bestBottom = y + h;
                best = {m_segments[i].x, y, true};
            }
        }
        return best;
    }

    void place(int x, int y, int w, int h)
    {
        std::vector<Segment> next;
        for (const Segment& s : m_segments) {
            const int end = s.x + s.width;
            if (end <= x || s.x >= x + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < x) {
                next.push_back({s.x, s.y, x - s.x});
            }
            if (next.empty() || next.back().x + next.back().width <= x) {
                next.push_back({x, y + h, w});
            }
            if (end > x + w) {
                next.push_back({x + w, s.y, end - (x + w)});
            }
        }
        // Merge neighbours at the same height so the search stays short.
        m_segments.clear();
        for (const Segment& s : next) {
            if (!m_segments.empty() && m_segments.back().y == s.y) {
                m_segments.back().width += s.width;
            } else {
                m_segments.push_back(s);
            }
        }
    }

private:
    int m_width;
    std::vector<Segment> m_segments;
};

// One attempt at a given texture width; the used height, or none when something does not fit.
std::optional<PackLayout> packAtWidth(const std::vector<PackItem>& items,
                                      const std::vector<std::size_t>& order, int width,
                                      const PackOptions& o)
{
    const int pad = o.padding;
    // Footprints carry the padding on their left and top; the texture adds it once more on the
    // right and bottom, so every frame has `pad` clear pixels on each side.
    Skyline skyline(width - pad);
    PackLayout layout;
    layout.placements.resize(items.size());
    int used = 0;
    for (std::size_t index : order) {
        const PackItem& item = items[index];
        const int fw = item.width + pad;
        const int fh = item.height + pad;
        Skyline::Spot spot = skyline.find(fw, fh);
        bool rotated = false;
        if (o.allowRotation && item.width != item.height) {
            const Skyline::Spot turned = skyline.find(fh, fw);
            if (turned.found && (!spot.found || turned.y + fw < spot.y + fh)) {
                spot = turned;
                rotated = true;
            }
        }
        if (!spot.found) {
            return std::nullopt;
        }
        const int w = rotated ? fh : fw;
        const int h = rotated ? fw : fh;
        skyline.place(spot.x, spot.y, w, h);
        layout.placements[index] = {spot.x + pad, spot.y + pad, rotated};
        used = std::max(used, spot.y + h);
    }
    layout.width = width;
    layout.height = used + pad;
    if (layout.height > o.maxSize) {
        return std::nullopt;
    }
    return layout;
}

// The order items are placed in: tallest first (by their longer side when they may turn), the
// wider first among equals; equal items keep their order.
std::vector<std::size_t> tallestFirst(const std::vector<PackItem>& items, bool allowRotation)
{
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const PackItem& x = items[a];
        const PackItem& y = items[b];
        const int hx = allowRotation ? std::max(x.width, x.height) : x.height;
        const int hy = allowRotation ? std::max(y.width, y.height) : y.height;
        if (hx != hy) {
            return hx > hy;
        }
        return x.width > y.width;
    });
    return order;
}

// Trims the unused width on the layout's right, keeping `pad` clear pixels.
void trimRight(PackLayout& layout, const std::vector<PackItem>& items, int pad)
{
    int right = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PackPlacement& p = layout.placements[i];
        right = std::max(right, p.x + (p.rotated ? items[i].height : items[i].width));
    }
    layout.width = right + pad;
}

}  // namespace

std::optional<PackLayout> packRects(const std::vector<PackItem>& items, const PackOptions& o,
                                    std::string* error)
{
    auto fail = [&](std::string message) -> std::optional<PackLayout> {
        if (error) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    if (items.empty()) {
        return PackLayout{o.padding * 2 + 1, o.padding * 2 + 1, {}};
    }
    const int pad = o.padding;
    const int limit = o.maxSize - 2 * pad;  // the largest side a frame can have
    int minWidth = 0;
    std::int64_t area = 0;
    std::int64_t rowWidth = 0;
    for (const PackItem& item : items) {
        if (item.width <= 0 || item.height <= 0) {
            return fail("frame '" + item.name + "' has no pixels");
        }
        const bool fitsUpright = item.width <= limit && item.height <= limit;
        if (!fitsUpright) {
            return fail("frame '" + item.name + "' (" + std::to_string(item.width) + "x" +
                        std::to_string(item.height) + ") does not fit in the largest texture (" +
                        std::to_string(o.maxSize) + "x" + std::to_string(o.maxSize) + " with " +
                        std::to_string(pad) + " px padding)");
        }
        const int narrow = o.allowRotation ? std::min(item.width, item.height) : item.width;
        minWidth = std::max(minWidth, narrow + 2 * pad);
        area += std::int64_t(item.width + pad) * (item.height + pad);
        rowWidth += item.width + pad;
    }

    const std::vector<std::size_t> order = tallestFirst(items, o.allowRotation);

    // Widths to try: around the square that would hold the area, the narrowest possible and a
    // single row; the best is the smallest area, then the squarest.
    std::set<int> widths;
    const double side = std::sqrt(double(area));
    for (int step = 0; step <= 24; ++step) {
        widths.insert(int(std::ceil(side * (0.7 + 0.1 * step))) + pad);
    }
    widths.insert(minWidth);
    widths.insert(int(std::min<std::int64_t>(rowWidth + pad, o.maxSize)));
    widths.insert(o.maxSize);

    // Smallest area wins, with a mild penalty for long thin textures: a few percent more pixels
    // buy a texture that is easier to look at and to fit under the size limit later.
    auto score = [](const PackLayout& l) {
        const double longSide = std::max(l.width, l.height);
        const double shortSide = std::min(l.width, l.height);
        return double(l.width) * l.height * (1.0 + 0.05 * (longSide / shortSide - 1.0));
    };
    std::optional<PackLayout> best;
    for (int width : widths) {
        if (width < minWidth || width > o.maxSize) {
            continue;
        }
        std::optional<PackLayout> layout = packAtWidth(items, order, width, o);
        if (!layout) {
            continue;
        }
        trimRight(*layout, items, pad);
        if (!best) {
            best = std::move(layout);
            continue;
        }
        if (score(*layout) < score(*best)) {
            best = std::move(layout);
        }
    }
    if (!best) {
        return fail("the " + std::to_string(items.size()) + " frames (" + std::to_string(area) +
                    " px with padding) do not fit in one " + std::to_string(o.maxSize) + "x" +
                    std::to_string(o.maxSize) + " texture; split the sheet");
    }
    return best;
}

}  // namespace art
