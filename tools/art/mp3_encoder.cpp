/*
 * Encodes a mono sound to MP3 with LAME, writes it to a file, and separately checks MP3 bytes by
 * walking their frame headers. Encoding follows a strict order: settings, parameter check,
 * samples, flush, and last the Info frame, whose contents are complete only after the flush. The
 * inspector reads that same frame back to recover the delay and padding, and counts the remaining
 * frames as audio. It does not decode any audio.
 */
#include "tools/art/mp3_encoder.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

namespace art {

namespace {

// Lets the smart pointer close the encoder on every return path, including the failures.
struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeMp3(const Sound& sound, const Mp3Options& options,
                                                   std::string* error)
{
    auto fail = [&](const char* message) -> std::optional<std::vector<std::uint8_t>> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        return fail("lame_init failed");
    }
    lame_global_flags* gf = lame.get();
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_in_samplerate(gf, sound.sampleRate());
    // Equal input and output rates keep LAME from choosing an output rate itself and resampling.
    lame_set_out_samplerate(gf, sound.sampleRate());
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, options.bitrateKbps);
    lame_set_quality(gf, options.quality);
    lame_set_write_id3tag_automatic(gf, 0);  // no tags: nothing that could vary between builds
    lame_set_bWriteVbrTag(gf, 1);            // the Info frame with delay and padding
    // Has to follow all the settings and precede encoding, as it checks them and fixes the
    // encoder's setup.
    if (lame_init_params(gf) < 0) {
        return fail("LAME rejected the parameters (sample rate or bit rate)");
    }

    const std::vector<std::int16_t> pcm = sound.pcm16();
    std::vector<std::uint8_t> out;
    // LAME's own bound for one call: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> buffer(pcm.size() * 5 / 4 + 7200);
    // With one channel the right-hand buffer is unused, hence null. LAME may hold samples back, so
    // the count returned can be small or zero until the flush.
    const int written = lame_encode_buffer(gf, pcm.data(), nullptr, static_cast<int>(pcm.size()),
                                           buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) {
        return fail("LAME failed to encode");
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    // The buffer is reused, which is fine because its earlier bytes are already in `out`. Its 7200
    // byte minimum leaves room for the flush even when the sound is short.
    const int flushed = lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) {
        return fail("LAME failed to flush");
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

    // The stream starts with a placeholder frame; overwrite it with the finished Info frame.
    std::vector<unsigned char> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    // Zero means there is no tag frame; the other test keeps the copy from running past the end of
    // the stream.
    if (tagSize == 0 || tagSize > out.size()) {
        return fail("LAME gave no Info frame");
    }
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
    return out;
}

bool writeMp3(const std::filesystem::path& path, const Sound& sound, const Mp3Options& options,
              std::string* error)
{
    const auto bytes = encodeMp3(sound, options, error);
    if (!bytes) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    if (!out) {
        if (error) {
            *error = "cannot write " + path.string();
        }
        return false;
    }
    return true;
}

namespace {

// Reads the Info/Xing tag that may start at `at` in a frame ending at `frameEnd`, with the LAME
// extension's encoder delay and padding; false when there is no tag there.
bool readInfoTag(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t frameEnd,
                 Mp3Info& info)
{
    // Four bytes of name and four of flags must fit inside the frame before anything is compared.
    if (at + 8 > frameEnd ||
        (std::memcmp(&bytes[at], "Info", 4) != 0 && std::memcmp(&bytes[at], "Xing", 4) != 0)) {
        return false;
    }
    info.hasInfoFrame = true;
    const std::uint32_t flags = (std::uint32_t(bytes[at + 4]) << 24) |
                                (std::uint32_t(bytes[at + 5]) << 16) |
                                (std::uint32_t(bytes[at + 6]) << 8) | bytes[at + 7];
    // The flags say which optional fields are present, so the extension's place varies: with all
    // four set it starts 8 + 4 + 4 + 100 + 4 = 120 bytes after the tag's start.
    std::size_t lameAt = at + 8;
    lameAt += (flags & 1) ? 4 : 0;    // frame count
    lameAt += (flags & 2) ? 4 : 0;    // byte count
    lameAt += (flags & 4) ? 100 : 0;  // seek table
    lameAt += (flags & 8) ? 4 : 0;    // quality
    // The LAME extension: 9 bytes of version, then 12 bytes of fields, then the delay and
    // padding as two 12-bit numbers.
    if (lameAt + 24 <= frameEnd && std::memcmp(&bytes[lameAt], "LAME", 4) == 0) {
        const std::uint8_t* d = &bytes[lameAt + 21];
        // The middle byte is shared between the two numbers: bytes 0x24 0x04 0x50 give a delay of
        // 0x240 = 576 and a padding of 0x450 = 1104.
        info.encoderDelay = (d[0] << 4) | (d[1] >> 4);
        info.encoderPadding = ((d[1] & 0x0f) << 8) | d[2];
    }
    return true;
}

}  // namespace

std::optional<Mp3Info> inspectMp3(const std::vector<std::uint8_t>& bytes)
{
    // Bit rates (kbit/s) of Layer III by index, for MPEG-1 and for MPEG-2/2.5.
    static constexpr int bitratesV1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int bitratesV2[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                           64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int ratesV1[3] = {44100, 48000, 32000};

    Mp3Info info;
    std::size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        // Leftover bytes too few for a header also fail, so the frames must fill the input
        // exactly.
        if (bytes.size() - pos < 4) {
            return std::nullopt;
        }
        const std::uint8_t* h = bytes.data() + pos;
        // A header starts with eleven set bits. There is no search for the next one: a mismatch
        // ends the walk.
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) {
            return std::nullopt;
        }
        const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int layer = (h[1] >> 1) & 3;    // 1: Layer III
        const int bitrateIndex = h[2] >> 4;
        const int rateIndex = (h[2] >> 2) & 3;
        const int padding = (h[2] >> 1) & 1;
        const int channelMode = h[3] >> 6;  // 3: mono
        // Rejects reserved values, other layers, and bit rate index 0 (free format), whose frame
        // length cannot be worked out from the header. It also keeps the table lookups below in
        // range.
        if (version == 1 || layer != 1 || rateIndex == 3 || bitrateIndex == 0 ||
            bitrateIndex == 15) {
            return std::nullopt;
        }
        const bool v1 = version == 3;
        // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: index 0 gives 44100, 22050 or
        // 11025.
        const int sampleRate = ratesV1[rateIndex] / (v1 ? 1 : (version == 2 ? 2 : 4));
        const int bitrate = (v1 ? bitratesV1 : bitratesV2)[bitrateIndex] * 1000;
        const int spf = v1 ? 1152 : 576;
        // Integer division drops the fraction: 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 =
        // 417 bytes, or 418 with the padding bit.
        const int frameBytes = spf / 8 * bitrate / sampleRate + padding;
        const std::size_t length = std::size_t(frameBytes);
        if (pos + length > bytes.size()) {
            return std::nullopt;
        }
        const int channels = channelMode == 3 ? 1 : 2;
        // The sample totals multiply the frame count by one frame size, so the format may not
        // change midway.
        if (!first && (sampleRate != info.sampleRate || channels != info.channels)) {
            return std::nullopt;
        }
        info.sampleRate = sampleRate;
        info.channels = channels;
        info.samplesPerFrame = spf;

        bool isTag = false;
        if (first) {
            // The Info/Xing tag sits right after the side information.
            const std::size_t side = v1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
            // The 4 skips the header; in a mono MPEG-1 frame the tag is looked for at byte 21.
            isTag = readInfoTag(bytes, pos + 4 + side, pos + length, info);
        }
        if (!isTag) {
            ++info.frames;
        }
        first = false;
        pos += length;
    }
    // Reached for empty input, and for a stream holding nothing but the Info frame.
    if (info.frames == 0) {
        return std::nullopt;
    }
    return info;
}

}  // namespace art
