/*
 * Generates small sound files, so the tests need no binary assets. tone() makes the samples, which
 * writeWav() wraps in a hand-built header and writeMp3() passes through LAME; both hand the
 * finished bytes to writeBytes().
 */
#include "tests/engine/audio/sound_files_support.hpp"

#include <lame/lame.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

namespace audio_test {

namespace {

std::vector<int16_t> tone(int sampleRate, int channels, int frames)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * 440.0 * i / sampleRate;
        const auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
        // Each channel gets the same value, so a stereo file holds the mono tone twice,
        // interleaved.
        for (int c = 0; c < channels; ++c) {
            samples.push_back(value);
        }
    }
    return samples;
}

// Writes the low byte first whatever the host's byte order, as WAV requires. `bytes` may be at
// most 4, the width of `value`.
void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

}  // namespace

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state and the write does nothing, so this one
    // check covers both.
    return static_cast<bool>(out);
}

bool writeWav(const std::string& path, int sampleRate, int channels, int frames)
{
    const std::vector<int16_t> samples = tone(sampleRate, channels, frames);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36, plus the data. For
    // 11025 mono frames that is 36 + 22050 = 22086.
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(sampleRate), 4);
    putLe(out, static_cast<uint32_t>(sampleRate * channels * 2), 4);  // bytes per second
    putLe(out, static_cast<uint32_t>(channels * 2), 2);               // bytes per frame
    // Bits per sample, matching int16_t.
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (int16_t s : samples) {
        putLe(out, static_cast<uint16_t>(s), 2);
    }
    return writeBytes(path, out);
}

bool writeMp3(const std::string& path, int sampleRate, int channels, int frames)
{
    if (channels != 1 && channels != 2) {
        return false;
    }
    std::vector<int16_t> interleaved = tone(sampleRate, channels, frames);
    // Once this succeeds, each way out has to call lame_close().
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) {
        return false;
    }
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    // The settings above take effect here, so they must come before this call, and encoding after
    // it.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // Worst case from lame.h: 1.25 * samples + 7200 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200);
    const int capacity = static_cast<int>(mp3.size());
    // The interleaved entry point always reads two channels; mono goes in as one plane.
    const int encoded = channels == 1
                            ? lame_encode_buffer(lame, interleaved.data(), interleaved.data(),
                                                 frames, mp3.data(), capacity)
                            : lame_encode_buffer_interleaved(lame, interleaved.data(), frames,
                                                             mp3.data(), capacity);
    int flushed = -1;
    if (encoded >= 0) {
        // The encoder holds back samples until it has full frames. Flushing writes the rest
        // directly behind the bytes already produced, within the space left.
        flushed =
            lame_encode_flush(lame, mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
    }
    // Closed before the results are checked, so that success and failure both free the encoder.
    lame_close(lame);
    if (encoded < 0 || flushed < 0) {
        return false;
    }
    return writeBytes(path, std::string(reinterpret_cast<const char*>(mp3.data()),
                                        static_cast<size_t>(encoded + flushed)));
}

}  // namespace audio_test
