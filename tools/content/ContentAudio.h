#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's sounds and music, synthesized from the recipes in
// content/audio/*.sound and written as "audio/<name>.ogg" (or .wav) into the
// output folder, where the clips' resources name them. A recipe:
//
//   # a comment
//   sound meadow_theme 8 ogg            # name, seconds, file format
//   voice triangle 0.25 0.3 "E4 G4 A4 - B4"   # wave, beat seconds, gain, notes ("-" rests)
//   voice sine 1.0 0.2 "E2 C3" decay 2        # optional: decay per second, lowpass Hz
//   sweep sine 900 300 0.5 decay 12     # wave, start Hz, end Hz, gain over the whole sound
//   noise 0.4 lowpass 1500 decay 25     # gain, then the same options
//
// Waves: sine, triangle, square, saw. A fault names the recipe file and line.
struct SynthesizedSound
{
    std::string name;
    std::string format; // "ogg" or "wav"
    int frequency = 44100;
    std::vector<float> samples; // mono
};

// A recipe's "sound" line: the name, the length in seconds as written, the
// format.
struct SoundRecipeHead
{
    std::string name;
    std::string seconds;
    std::string format;
};

bool ParseSoundRecipes(const std::string& text, const std::string& fileName, std::vector<SynthesizedSound>& sounds, std::string& error);
// Every recipe under <contentFolder>/audio into <outputFolder>/audio.
bool BuildAudioContent(const std::string& contentFolder, const std::string& outputFolder, int& written, std::string& error);
// The "sound" lines of every recipe under <contentFolder>/audio, in file
// order, without synthesizing them.
bool ListSoundRecipes(const std::string& contentFolder, std::vector<SoundRecipeHead>& heads, std::string& error);
