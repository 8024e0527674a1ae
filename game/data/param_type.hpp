#pragma once

// The five power-ups of the shop. The values are the indexes the shop and the prices use.
enum class ParamType : int {
    Speed = 0,
    Stamina = 1,
    StaminaRecovery = 2,
    Coin = 3,  // the heart bonus
    Jump = 4,
};
