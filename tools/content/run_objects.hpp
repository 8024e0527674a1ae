#pragma once

#include "tools/art/canvas.hpp"

// The things on a stage that a runner meets, drawn at any size: the run's common sheet takes
// them at their game size, the stage tilesets at the editor's tile size. Pixels, y down; every
// picture stands on its bottom edge (where the game anchors it).
namespace content {

// Enemy of rival id 1 to 3, facing left towards the runners.
art::Canvas drawEnemy(int rival, int width, int height);
// Block picture 1 to 6: one obstacle for each stage's setting.
art::Canvas drawBlock(int image, int size);
// Jump item (a spring pad), frames 1 to 3: squashed, resting, stretched.
art::Canvas drawJumpItem(int frame, int size);
// Dash item (a booster panel), frames 1 to 3: its arrows light up in turn.
art::Canvas drawDashItem(int frame, int size);
// The bystander beside a dash item whom a runner knocks away.
art::Canvas drawDashCharacter(int width, int height);
// Damage floor picture 1 to 3: tacks, a slippery puddle, a broken neon sign.
art::Canvas drawDamageFloor(int image, int size);
// The editor's marks: a small girl waiting, the girl runner's jump and wait points.
art::Canvas drawSmallGirlMark(int size);
art::Canvas drawActionMark(bool jump, int size);

}  // namespace content
