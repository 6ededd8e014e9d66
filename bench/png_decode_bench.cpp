// Decode benchmark: the launcher's PNG decoder (skin/png_decode.h) on one file, with the
// checks the login face is decoded with (skin/ready_face.cpp), timed alone with the
// process's other work out of the way. Prints each run and the median and the fastest in
// milliseconds.
//
//   png_decode_bench.exe <file.png> [runs]     default 31 runs, after one unmeasured warm-up
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "skin/png_decode.h"

namespace {

bool ReadFile(const wchar_t* path, std::vector<std::uint8_t>& out) {
    FILE* f = _wfopen(path, L"rb");
    if (!f) return false;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return !out.empty();
}

double Now(const LARGE_INTEGER& frequency) {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: png_decode_bench <file.png> [runs]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 31;
    std::vector<std::uint8_t> png;
    if (!ReadFile(argv[1], png)) {
        std::fputs("cannot read the file\n", stderr);
        return 2;
    }
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    // The pixels go to memory handed out once, as the face's go to its DIB section.
    std::vector<std::uint8_t> pixels;
    const auto allocate = [&pixels](std::uint32_t width, std::uint32_t height) {
        pixels.resize(std::size_t{width} * height * 4);
        return pixels.data();
    };
    constexpr skin::PngChecks checks = skin::PngChecks::ChunkCrcsOnly; // as the login face's
    if (!skin::DecodePngTo(png.data(), png.size(), allocate, checks)) {
        std::fputs("the decoder refused the file\n", stderr);
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = Now(frequency);
        const bool ok = skin::DecodePngTo(png.data(), png.size(), allocate, checks);
        times.push_back(Now(frequency) - t0);
        if (!ok) return 1;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = runs % 2 ? sorted[runs / 2] : (sorted[runs / 2 - 1] + sorted[runs / 2]) / 2;
    std::printf("decode of %u bytes to %u bytes of pixels, %d runs: median %.2f ms, fastest %.2f ms\n",
                static_cast<unsigned>(png.size()),
                static_cast<unsigned>(pixels.size()),
                runs,
                median,
                sorted.front());
    return 0;
}
