#pragma once

// Who speaks or runs in a story entry or a talk line: the player's boy, the second figure (in
// a run's talk, the rival) or the third. Stored in files as "main", "mob1" and "mob2".
enum class CharaType : int {
    Main = 0,
    Mob1 = 1,
    Mob2 = 2,
};
