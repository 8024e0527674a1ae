#pragma once

#include "tools/art/content_writer.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/rgb.hpp"

// What the dialogs' pictures share (tools/content/dialogs.cpp draws them). Pixels, y down.
namespace content {

// The body of a panel: a soft drop shadow, a pink frame with a white piping line and a cream
// face shaded pale pink at the bottom right. (x, y, w, h) is the outer box of the frame.
void drawPanelBody(art::Pen& pen, double x, double y, double w, double h, double radius);

// A plump pill button seen slightly from above, filling a w x h picture less its lip and
// outline margins.
void drawPill(art::Pen& pen, double w, double h, const art::Rgb& color);

// The target girl's card: its backdrop, OK button and the icon's stand-in
// (tools/content/target_dialog.cpp); part of the dialogs group.
void makeTargetDialog(art::ContentWriter& out);

}  // namespace content
