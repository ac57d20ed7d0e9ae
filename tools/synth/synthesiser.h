#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/synth/sound_description.h"

namespace tools {

// Renders a description to mono samples in [-1, 1], exactly SampleCount() of them, `transpose`
// semitones up. Throws engine::ContentError naming `file` and the JSON path of a bad pattern step,
// or of the gain when the mix would go beyond full scale.
std::vector<float> RenderSound(const SoundDescription& sound, const std::string& file, int transpose = 0);

// The WAV files of a description named `stem`: (file name, bytes), "<stem>.wav", or one
// "<stem>_<index>.wav" per transposition.
std::vector<std::pair<std::string, std::string>> RenderWavFiles(const SoundDescription& sound, const std::string& stem,
                                                                const std::string& file);

// The MIDI number of a pitch name ("A4" is 69, "C#5" 73, "Bb3" 58); false for anything else.
bool ParsePitch(const std::string& name, int* midi);

}  // namespace tools
