#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/scene.hpp"

// The title picture with its loading bar, shown while the program starts; the splash flow that
// loads the configuration takes its place.
class FirstScene : public engine::Scene {
public:
    static engine::RefPtr<FirstScene> create();
    bool init() override;
};
