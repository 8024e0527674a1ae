#pragma once

#include <memory>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/layout/layout_document.hpp"
#include "engine/layout/timeline.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Makes node trees and timelines from layout files (docs/layout-format.md).
//
// Names: the game names layouts as its editor's exported files ("TwitterDialog.csb"); they live
// as "layouts/TwitterDialog.json", found through FileUtils' search paths. A name ending in
// ".json" is used as it stands; any other name has its extension dropped and "layouts/" put in
// front (unless it starts with it) and ".json" appended.
//
// Failures: a missing or malformed file gives a null result (logged with the reason); nothing
// throws. A picture, font or sprite frame that cannot be found does not fail the load: that
// node is still made and draws nothing. Only a text when no font at all can be opened (not even
// the default, Label::setDefaultFontFile) fails the tree.
//
// Each file is read and checked once and kept (by full path); building a tree or a timeline
// from it again costs no parsing. Main thread only.
class LayoutReader {
public:
    // "Name.csb" -> "layouts/Name.json".
    static std::string resolvePath(const std::string& name);

    // The checked document of a layout file, or null.
    [[nodiscard]] static std::shared_ptr<const LayoutDocument> loadDocument(
        const std::string& name);
    // A new node tree of the file's root, or null.
    [[nodiscard]] static RefPtr<Node> createNode(const std::string& name);
    // A new, unbound timeline of the file (see LayoutDocument::findTimeline for an empty
    // name): null when the file cannot be read or has no timeline of that name; a file with no
    // timelines at all gives an empty one (nothing to animate) for an empty name.
    [[nodiscard]] static RefPtr<Timeline> createTimeline(const std::string& name,
                                                         const std::string& timelineName = {});

    // The same from the text of a layout (tests, tools).
    [[nodiscard]] static RefPtr<Node> createNodeFromString(const std::string& json,
                                                           std::string* error = nullptr);
    [[nodiscard]] static RefPtr<Timeline> createTimelineFromString(
        const std::string& json, const std::string& timelineName = {},
        std::string* error = nullptr);

    // A new tree from a checked node description.
    static RefPtr<Node> buildNode(const LayoutNodeDescription& desc);
    static RefPtr<Timeline> buildTimeline(const LayoutDocument& document,
                                          const std::string& timelineName);

    // Forgets every document read (tests; after content changed on disk).
    static void purgeCache();
};

}  // namespace engine
