#pragma once

// The platform helper's music callbacks, as plain functions named as the host exports them: the
// host pauses the music while a movie or another application has the screen and resumes it
// afterwards. Each acts at once on the calling thread, which must be the main thread.
void Java_jp_varenko_plexo_PratformUtils_resumeBGM();  // SoundManager::resumeBGM
void Java_jp_varenko_plexo_PratformUtils_pauseBGM();   // SoundManager::pauseBGM

// Registers the two callbacks on the host bridge under their exported names.
class SoundNatives {
public:
    static void registerAll();
    static void unregisterAll();
};
