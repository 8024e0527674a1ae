#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/geometry.hpp"

// One stage object the bot sees: drawn in the scene and inside the window.
struct SeenObject {
    uint32_t category = 0;  // its body's physics category (game/run/physics_category.hpp)
    engine::Rect box;       // its body's box
};

// How the boy's body moves, as a player learns it by playing: constant through a run.
struct RunnerLaws {
    float gravity = 0.0f;        // points per second², pulling down
    float jumpSpeed = 0.0f;      // rising speed of a jump from the ground or from a fall
    float jumpSpeedCap = 0.0f;   // the most a jump gives while he is already rising
    float airSpeedRatio = 1.0f;  // his x speed in the air over his x speed on the ground
};

// Where his x speed is heading, as the player knows from his levels and his finger on DASH: the
// speed rate (1 = his running pace) moves by `rateUp` a frame toward a higher target and by
// `rateDown` toward a lower one. With no unit speed his speed is taken as steady.
struct RunnerPace {
    float unitSpeed = 0.0f;  // points per second on the ground at rate 1
    float targetRate = 1.0f;
    float rateUp = 0.0f;
    float rateDown = 0.0f;
};

// What the bot sees of a run in one frame. Places and sizes are points of the run layer (the
// stage's own units: a tile is 64 points; y up), speeds points per second of play.
struct RunSight {
    // The run is live: the clock runs and the boy takes input.
    bool live = false;
    engine::Rect boy;       // his body's box
    engine::Vec2 velocity;  // his body's
    float stamina = 0.0f;   // read off the gauge above him, stamina units (2 a bar)
    bool tired = false;     // his "tired" picture is up
    engine::Rect screen;    // the part of the stage the window shows
    std::vector<SeenObject> objects;
    // The target girl, when she is on screen: her body's box and velocity.
    bool girlInView = false;
    engine::Rect girl;
    engine::Vec2 girlVelocity;
    RunnerLaws laws;
    RunnerPace pace;
};
