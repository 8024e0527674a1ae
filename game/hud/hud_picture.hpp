#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/sprite.hpp"

// A sprite of the picture `name`: the sprite frame of that name when a loaded sheet has it,
// else the picture file of that name through the search paths. When neither exists the sprite
// is empty and `fallbackSize` points large, so that it is placed, timed and touched as the
// picture would be and only draws nothing; the missing name is said once on stderr.
[[nodiscard]] engine::RefPtr<engine::Sprite> createHudSprite(const std::string& name,
                                                             engine::Size fallbackSize);
