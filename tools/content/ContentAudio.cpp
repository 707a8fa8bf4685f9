/*
 * Turns sound recipes into audio files by software synthesis. Each recipe line after a "sound"
 * line renders one layer into a buffer of its own, which is filtered, scaled by its gain and added
 * to the latest sound's samples; peaks are tamed once the whole text is read. BuildAudioContent
 * runs this per recipe file through a reusable step and then writes the encoded sounds out.
 * ListSoundRecipes reads just the "sound" lines, through the same head check, for callers that
 * need a sound's facts but not its samples.
 */
#include "tools/content/ContentAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "Platform/AudioKit/AudioKit.h"
#include "tools/content/ContentSteps.h"

namespace
{
constexpr float kSynthPi = 3.14159265358979f;

// One layer's shaping: Envelope uses the decay and the attack, LowPassInPlace the cutoff. A line
// that gives no options keeps these defaults.
struct SynthOptions
{
    float decay = 0.0f;   // exponential decay per second after each note's start
    float lowpass = 0.0f; // one-pole low-pass cutoff, 0 for none
    float attack = 0.01f;
};

// "A4" = 440 Hz; sharps with '#'; a plain number is taken as Hz.
bool NoteFrequency(const std::string& note, float& hz)
{
    // Indexed by letter - 'A' but counted from C, where an octave starts: A is 9 and B is 11
    // semitones above the C of the same octave.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.empty())
        return false;
    char letter = char(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter >= 'A' && letter <= 'G')
    {
        size_t at = 1;
        int semitone = kSemitones[letter - 'A'];
        if (at < note.size() && note[at] == '#')
        {
            ++semitone;
            ++at;
        }
        else if (at < note.size() && note[at] == 'b')
        {
            --semitone;
            ++at;
        }
        // An octave digit must follow the letter and its sharp or flat, so "A" or "C#" alone is
        // refused.
        if (at >= note.size() || !std::isdigit(static_cast<unsigned char>(note[at])))
            return false;
        int octave = std::atoi(note.c_str() + at);
        // "A4" gives 12 * (4 + 1) + 9 = 69, which is 440 Hz exactly; "C3" gives 12 * 4 + 0 = 48,
        // 21 semitones lower, about 130.8 Hz.
        int midi = 12 * (octave + 1) + semitone;
        hz = 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
        return true;
    }
    char* end = nullptr;
    hz = std::strtof(note.c_str(), &end);
    // The whole word must be consumed by the number, so "440x" is refused, as is zero or a
    // negative frequency.
    return end != note.c_str() && *end == '\0' && hz > 0.0f;
}

// The phase counts in cycles, not radians: its whole part is dropped, so callers may pass a value
// that keeps growing. The square and the saw are scaled down to 0.6 and 0.7 against a full-scale
// triangle and sine. A name that matches no branch gets the sine.
float Wave(const std::string& wave, float phase)
{
    float p = phase - std::floor(phase);
    if (wave == "triangle")
        return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    if (wave == "square")
        return p < 0.5f ? 0.6f : -0.6f;
    if (wave == "saw")
        return (2.0f * p - 1.0f) * 0.7f;
    return std::sin(2.0f * kSynthPi * p);
}

// A one-pole filter: each output moves a fixed share of the way towards the input. A cutoff of
// 1500 Hz at 44100 Hz gives a share of 1 - exp(-0.214), about 0.19. A cutoff of 0 or less leaves
// the samples as they are.
void LowPassInPlace(std::vector<float>& samples, float cutoff, int rate)
{
    if (cutoff <= 0.0f)
        return;
    float a = 1.0f - std::exp(-2.0f * kSynthPi * cutoff / float(rate));
    float y = 0.0f;
    for (float& s : samples)
    {
        y += a * (s - y);
        s = y;
    }
}

// Reads "decay N", "lowpass N", "attack N" pairs from the rest of a line.
bool ReadSynthOptions(std::istringstream& in, SynthOptions& options, std::string& bad)
{
    std::string key;
    while (in >> key)
    {
        float value = 0.0f;
        if (!(in >> value))
        {
            // The key is reported both when its number is missing or unreadable and when the key
            // itself is unknown.
            bad = key;
            return false;
        }
        if (key == "decay")
            options.decay = value;
        else if (key == "lowpass")
            options.lowpass = value;
        else if (key == "attack")
            options.attack = std::max(value, 0.0005f);
        else
        {
            bad = key;
            return false;
        }
    }
    return true;
}

// The product of attack, decay and release at t seconds into a note. With the default attack,
// decay 2 and a note of 0.25 s, t = 0.245 gives 1 * exp(-0.49) * 0.5, about 0.31. Both ends reach
// silence, so neighbouring notes join without a step.
float Envelope(float t, float noteLength, const SynthOptions& options)
{
    float gain = std::min(1.0f, t / options.attack);
    if (options.decay > 0.0f)
        gain *= std::exp(-options.decay * t);
    // A short release keeps note ends from clicking.
    float release = noteLength - t;
    if (release < 0.01f)
        gain *= std::max(release, 0.0f) / 0.01f;
    return gain;
}
// "sound <name> <seconds> <format>" after its keyword; false with what is wrong.
bool ReadSoundHead(std::istringstream& in, SoundRecipeHead& head, std::string& what)
{
    // The number is parsed here just to check its range, above 0 and up to 120; the head keeps the
    // text, which ExpandClipRecipes later copies into a clip's length as written.
    float seconds = 0.0f;
    if (!(in >> head.name >> head.seconds >> head.format) || !(std::istringstream(head.seconds) >> seconds) || seconds <= 0.0f ||
        seconds > 120.0f)
    {
        what = "sound wants a name, a length of 0 to 120 seconds and a format";
        return false;
    }
    if (head.format != "ogg" && head.format != "wav")
    {
        what = "the format is ogg or wav, not '" + head.format + "'";
        return false;
    }
    return true;
}

// The recipe files under <contentFolder>/audio, in name order.
std::vector<std::filesystem::path> SoundRecipeFiles(const std::string& contentFolder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code failure;
    const fs::path recipes = fs::path(contentFolder) / "audio";
    // No "audio" folder counts as no recipes, not as a fault.
    if (!fs::is_directory(recipes, failure))
        return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(recipes, failure))
        if (entry.path().extension() == ".sound")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting fixes which file is handled first, which fault is
    // reported first and which of two equally named sounds is written last.
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

// Appends to `sounds` and works line by line. On a fault it returns at once, so the vector may
// then hold sounds that are incomplete and not yet levelled.
bool ParseSoundRecipes(const std::string& text, const std::string& fileName, std::vector<SynthesizedSound>& sounds, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Points into `sounds`, which may move its elements when it grows, so it is taken afresh after
    // each push_back.
    SynthesizedSound* current = nullptr;
    // A fixed seed makes the noise the same for the same text, which a reused result relies on.
    // The state runs on through the file: adding a noise line changes the samples of the noise
    // lines below it.
    uint32_t noiseState = 0x12345678u;
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // '#' is also the sharp sign inside quoted notes such as "F#4". On a line with quotes the
        // first '#' therefore cuts the line only when it stands after the last quote.
        size_t hash = line.find('#');
        if (hash != std::string::npos && line.find('"') == std::string::npos)
            line.erase(hash);
        else if (hash != std::string::npos && hash > line.rfind('"'))
            line.erase(hash);
        std::istringstream in(line);
        std::string command;
        if (!(in >> command))
            continue;
        if (command == "sound")
        {
            SynthesizedSound sound;
            SoundRecipeHead head;
            std::string what;
            if (!ReadSoundHead(in, head, what))
                return fail(what);
            sound.name = head.name;
            sound.format = head.format;
            // Starts as silence for the layers to be added to: 8 seconds at 44100 Hz are 352800
            // samples.
            sound.samples.assign(size_t(std::stof(head.seconds) * float(sound.frequency)), 0.0f);
            sounds.push_back(std::move(sound));
            current = &sounds.back();
            continue;
        }
        if (current == nullptr)
            return fail("'" + command + "' before any sound");
        const int rate = current->frequency;
        // Rendered apart from the mix so that the low-pass below touches this layer and not the
        // ones already added.
        std::vector<float> layer(current->samples.size(), 0.0f);
        SynthOptions options;
        std::string bad;
        float gain = 0.0f;
        if (command == "voice")
        {
            std::string wave, quoted;
            float beat = 0.0f;
            if (!(in >> wave >> beat >> gain) || beat <= 0.0f)
                return fail("voice wants a wave, a beat length and a gain");
            std::getline(in, quoted);
            // The notes lie between the first and the last quote and the options after the last
            // one; a single quote makes both positions equal and is refused.
            size_t open = quoted.find('"'), close = quoted.rfind('"');
            if (open == std::string::npos || close == open)
                return fail("voice wants its notes in quotes");
            std::istringstream notes(quoted.substr(open + 1, close - open - 1));
            std::istringstream rest(quoted.substr(close + 1));
            if (!ReadSynthOptions(rest, options, bad))
                return fail("unknown or incomplete option '" + bad + "'");
            std::vector<std::string> list;
            for (std::string note; notes >> note;)
                list.push_back(note);
            if (list.empty())
                return fail("voice without notes");
            // 0.25 s is 11025 frames, so an 8 s sound has 32 beats. Five notes then wrap round by
            // index, and the last beat, number 31, plays note 31 % 5 = 1.
            const size_t beatFrames = size_t(beat * float(rate));
            // The notes repeat to the end of the sound, so loops stay whole.
            for (size_t start = 0, index = 0; start < layer.size(); start += beatFrames, ++index)
            {
                const std::string& note = list[index % list.size()];
                // A rest leaves its beat at the zeros the layer began with; the loop still
                // advances by a full beat.
                if (note == "-")
                    continue;
                float hz = 0.0f;
                if (!NoteFrequency(note, hz))
                    return fail("'" + note + "' is not a note");
                for (size_t i = 0; i < beatFrames && start + i < layer.size(); ++i)
                {
                    // Time restarts with every note, and with it the phase and the envelope.
                    float t = float(i) / float(rate);
                    layer[start + i] = Wave(wave, hz * t) * Envelope(t, beat, options);
                }
            }
        }
        else if (command == "sweep")
        {
            std::string wave;
            float from = 0.0f, to = 0.0f;
            if (!(in >> wave >> from >> to >> gain) || from <= 0.0f || to <= 0.0f)
                return fail("sweep wants a wave, two frequencies and a gain");
            if (!ReadSynthOptions(in, options, bad))
                return fail("unknown or incomplete option '" + bad + "'");
            // The frequency changes from sample to sample, so the phase is summed step by step; hz
            // * t would hold for a constant pitch only.
            float phase = 0.0f;
            const float length = float(layer.size()) / float(rate);
            for (size_t i = 0; i < layer.size(); ++i)
            {
                float t = float(i) / float(rate);
                // Geometric, so equal times cover equal musical intervals: from 900 to 300 Hz the
                // halfway point is about 520 Hz, not 600. This is why both frequencies must be
                // above 0.
                float hz = from * std::pow(to / from, t / length);
                phase += hz / float(rate);
                layer[i] = Wave(wave, phase) * Envelope(t, length, options);
            }
        }
        else if (command == "noise")
        {
            if (!(in >> gain))
                return fail("noise wants a gain");
            if (!ReadSynthOptions(in, options, bad))
                return fail("unknown or incomplete option '" + bad + "'");
            const float length = float(layer.size()) / float(rate);
            for (size_t i = 0; i < layer.size(); ++i)
            {
                // A linear congruential step that wraps at 32 bits. The low 8 bits, the least
                // random in such a generator, are dropped, and the other 24 fit a float exactly,
                // giving values from -1 up to just below 1.
                noiseState = noiseState * 1664525u + 1013904223u;
                float white = float(noiseState >> 8) / float(1u << 24) * 2.0f - 1.0f;
                layer[i] = white * Envelope(float(i) / float(rate), length, options);
            }
        }
        else
            return fail("unknown command '" + command + "'");
        LowPassInPlace(layer, options.lowpass, rate);
        for (size_t i = 0; i < layer.size(); ++i)
            current->samples[i] += layer[i] * gain;
    }
    // Layers are summed without a limit, so a loud mix can pass full scale. A peak of 1.9 halves
    // the whole sound, keeping its balance; sounds at or below 0.95 keep their level.
    for (SynthesizedSound& sound : sounds)
    {
        float peak = 0.0f;
        for (float s : sound.samples)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0.95f)
            for (float& s : sound.samples)
                s *= 0.95f / peak;
    }
    return true;
}

bool BuildAudioContent(const std::string& contentFolder, const std::string& outputFolder, int& written, std::string& error)
{
    namespace fs = std::filesystem;
    written = 0;
    const std::vector<fs::path> files = SoundRecipeFiles(contentFolder);
    // Success with nothing written, before the output folder is made.
    if (files.empty())
        return true;
    std::error_code failure;
    const fs::path output = fs::path(outputFolder) / "audio";
    fs::create_directories(output, failure);
    if (failure)
    {
        error = "cannot create " + output.string() + ": " + failure.message();
        return false;
    }
    for (const fs::path& file : files)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // A recipe file's sounds are made from its text alone: its files,
        // each name then bytes.
        std::string made;
        // Captures `error`, so a failed recipe's message is already set when the step reports
        // failure below.
        auto synthesize = [&](std::string& encoded)
        {
            std::vector<SynthesizedSound> sounds;
            if (!ParseSoundRecipes(text.str(), file.string(), sounds, error))
                return false;
            for (const SynthesizedSound& sound : sounds)
            {
                const int frames = int(sound.samples.size());
                std::vector<uint8_t> bytes = sound.format == "ogg" ? AudioKit::EncodeOgg(sound.samples.data(), frames, 1, sound.frequency, 0.5f)
                                                                   : AudioKit::EncodeWav16(sound.samples.data(), frames, 1, sound.frequency);
                // No bytes means that the encoder failed.
                if (bytes.empty())
                {
                    error = file.string() + ": the sound " + sound.name + " could not be encoded";
                    return false;
                }
                // Two pieces a sound, name first; the loop that writes the files reads them back
                // in this order.
                AppendStepPiece(encoded, sound.name + "." + sound.format);
                AppendStepPiece(encoded, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            }
            return true;
        };
        if (!ReuseOrMakeStep("sounds", text.str(), made, synthesize))
            return false;
        std::string_view pieces(made);
        for (std::string name, bytes; ReadStepPiece(pieces, name) && ReadStepPiece(pieces, bytes);)
        {
            const fs::path target = output / name;
            std::ofstream out(target, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            if (!out)
            {
                error = "cannot write " + target.string();
                return false;
            }
            ++written;
        }
    }
    return true;
}

// Lines other than "sound" are skipped unchecked. No comment stripping is needed: a commented line
// does not begin with the word "sound", and text after the three head words is not read. On a
// fault `heads` keeps what was found before it.
bool ListSoundRecipes(const std::string& contentFolder, std::vector<SoundRecipeHead>& heads, std::string& error)
{
    for (const std::filesystem::path& file : SoundRecipeFiles(contentFolder))
    {
        std::ifstream stream(file);
        int lineNumber = 0;
        for (std::string line; std::getline(stream, line);)
        {
            ++lineNumber;
            std::istringstream in(line);
            std::string command;
            SoundRecipeHead head;
            if (!(in >> command) || command != "sound")
                continue;
            std::string what;
            if (!ReadSoundHead(in, head, what))
            {
                error = file.string() + ":" + std::to_string(lineNumber) + ": " + what;
                return false;
            }
            heads.push_back(std::move(head));
        }
    }
    return true;
}
