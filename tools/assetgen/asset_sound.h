// Synthesized sound cues: 16-bit mono PCM WAV files.
#pragma once
#include <string>

// Writes the four cues "select.wav", "moved.wav", "done.wav" and
// "inplace.wav" into folder; 1 on success.
int soundWriteCues(const std::string &folder);
