// Writes the twelve new-order sounds "sound1.wav" to "sound12.wav" into the folder given: short
// chimes, each with its own pitch and rhythm, 16-bit mono PCM at 22050 Hz.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Appends v little-endian, low byte first, as every WAV header field is stored.
void put16(std::vector<unsigned char> &out, uint16_t v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}

// Byte i holds bits 8i to 8i+7, so 0x12345678 is appended as 78 56 34 12.
void put32(std::vector<unsigned char> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_kds_sounds <folder>\n");
        return 2;
    }
    const int rate = 22050;
    const double pi = 3.14159265358979323846;
    for (int n = 1; n <= 12; ++n) {
        // Sound n: 1 to 3 notes from a pentatonic row; the pitch rises with n.
        const double base = 440.0 * std::pow(2.0, (n - 1) * 2 / 12.0);
        // The note count cycles 1, 2, 3 with n: n = 4 gives 1 + 3 % 3 = 1. The base pitch rises
        // two semitones per sound: n = 7 gives 440 × 2^(12/12) = 880 Hz.
        const int notes = 1 + (n - 1) % 3;
        const double noteSeconds = 0.18;
        std::vector<int16_t> samples;
        for (int k = 0; k < notes; ++k) {
            // Each later note is a factor 1.25 higher: 440, 550, 687.5 Hz for sound 3.
            const double f = base * std::pow(1.25, k);
            // int(22050 × 0.18) = 3969 samples per note.
            const int count = int(rate * noteSeconds);
            for (int i = 0; i < count; ++i) {
                const double t = double(i) / rate;
                // Decays with exp(−9t); the linear ramp over the first 60 samples keeps the onset
                // from clicking.
                const double envelope = std::exp(-t * 9.0) * std::min(1.0, i / 60.0);
                const double v = 0.6 * envelope * (std::sin(2 * pi * f * t) + 0.3 * std::sin(4 * pi * f * t));
                // The fundamental plus 0.3 of its octave can peak at 1.3, so dividing by 1.3 keeps
                // the sample within 0.6 × 32767.
                samples.push_back(int16_t(std::lround(v * 32767 / 1.3)));
            }
            // 22050 / 40 = 551 zero samples, about 25 ms of silence after each note.
            for (int i = 0; i < rate / 40; ++i)
                samples.push_back(0);
        }
        std::vector<unsigned char> out;
        const uint32_t dataBytes = uint32_t(samples.size() * 2);
        out.insert(out.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size counts everything after this field: the 36 header bytes that follow plus
        // the data.
        put32(out, 36 + dataBytes);
        out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(out, 16);
        // Format 1 is PCM, then one channel; the byte rate is rate × 2 and the block is 2 bytes,
        // one 16-bit sample per frame.
        put16(out, 1);
        put16(out, 1);
        put32(out, rate);
        put32(out, rate * 2);
        put16(out, 2);
        put16(out, 16);
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        put32(out, dataBytes);
        for (int16_t s : samples)
            put16(out, uint16_t(s));
        const std::string path = std::string(argv[1]) + "/sound" + std::to_string(n) + ".wav";
        FILE *file = std::fopen(path.c_str(), "wb");
        // A failed open or short write ends the run with 1; files already written stay.
        if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    return 0;
}
