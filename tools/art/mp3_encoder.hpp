#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/synth.hpp"

namespace art {

struct Mp3Options {
    int bitrateKbps = 128;  // constant bit rate
    int quality = 2;        // LAME's algorithm quality: 0 best and slowest .. 9 worst
};

// Encodes a mono sound as an MPEG-1 Layer III stream with LAME: constant bit rate, no ID3 tags,
// and a leading "Info" frame that records the encoder delay and padding, so that gapless
// decoders play exactly the sound's samples. The same sound gives the same bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> encodeMp3(const Sound& sound,
                                                                 const Mp3Options& options = {},
                                                                 std::string* error = nullptr);
[[nodiscard]] bool writeMp3(const std::filesystem::path& path, const Sound& sound,
                            const Mp3Options& options = {}, std::string* error = nullptr);

// What the frame headers of an MPEG audio stream (Layer III) say.
struct Mp3Info {
    int frames = 0;  // audio frames, the Info/Xing frame excluded
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
    bool hasInfoFrame = false;
    int encoderDelay = 0;  // from the LAME extension of the Info frame
    int encoderPadding = 0;

    long decodedSamples() const { return long(frames) * samplesPerFrame; }
    // What a gapless decoder plays: the decoded samples minus delay and padding.
    long playableSamples() const { return decodedSamples() - encoderDelay - encoderPadding; }
};

// Walks the frames from the first header to the end; none when the bytes are not a clean
// sequence of Layer III frames (a bad header, a truncated last frame, no frames at all).
std::optional<Mp3Info> inspectMp3(const std::vector<std::uint8_t>& bytes);

}  // namespace art
