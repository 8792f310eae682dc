// The two sound steps that the deal and the end-of-game test share: stopping any
// sound, and starting one after the half-second pause when the music is on.
// Internal to game/.
#pragma once

#include "game/game.h"

namespace tanrok::game {

inline void stop_sound() { sndPlaySoundW(nullptr, 0); }

// A missing image or the music switched off skips both the pause and the sound.
inline void play_after_pause(LPCVOID image, int32_t bgmSetting, UINT flags) {
    if (image != nullptr && bgmSetting == IDM_OPTION_BGM_ON) {
        Sleep(SOUND_DELAY_MS);
        sndPlaySoundW(static_cast<LPCWSTR>(image), flags);
    }
}

// sndPlaySoundW flags: the looped music returns at once, a cue when it has ended.
inline constexpr UINT MUSIC_FLAGS = SND_MEMORY | SND_ASYNC | SND_LOOP;  // 13
inline constexpr UINT CUE_FLAGS = SND_MEMORY;                           // 4

}  // namespace tanrok::game
