// Checks of the three committed sounds: the RIFF WAVE fields the player reads,
// the exact data lengths the program was built around, the pad byte of the odd
// one, and the character of each (a loop without a click, falling, rising).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/res/res_files.h"

namespace {

using namespace res_files;

enum class Shape { kLoop, kFalling, kRising };

struct SoundCase {
  const char* file;
  std::uint32_t data_bytes;
  Shape shape;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.file; }

const SoundCase kSounds[] = {
    {"res/bgm.wav", 15258, Shape::kLoop},
    {"res/deadend.wav", 2553, Shape::kFalling},
    {"res/clear.wav", 8068, Shape::kRising},
};

class Sound : public ::testing::TestWithParam<SoundCase> {
 protected:
  void SetUp() override { bytes = read_file(GetParam().file); }
  const Chunk* find(const std::vector<Chunk>& chunks, const std::string& id) {
    for (const Chunk& c : chunks)
      if (c.id == id) return &c;
    return nullptr;
  }
  std::vector<std::uint8_t> samples() {
    const auto chunks = riff_chunks(bytes);
    const Chunk* data = find(chunks, "data");
    if (!data || data->body + data->size > bytes.size()) return {};
    return {bytes.begin() + long(data->body), bytes.begin() + long(data->body + data->size)};
  }
  Bytes bytes;
};

TEST_P(Sound, IsMono8Bit8kPcmWithItsExactLength) {
  const SoundCase& c = GetParam();
  ASSERT_GE(bytes.size(), 44u) << c.file << " is missing or truncated";
  EXPECT_EQ(tag(bytes, 0), "RIFF");
  EXPECT_EQ(tag(bytes, 8), "WAVE");
  EXPECT_EQ(le32(bytes, 4), bytes.size() - 8) << "the RIFF size counts everything after it";
  const auto chunks = riff_chunks(bytes);
  const Chunk* fmt = find(chunks, "fmt ");
  const Chunk* data = find(chunks, "data");
  ASSERT_NE(fmt, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_LT(fmt->body, data->body) << "the format comes before the data";
  EXPECT_EQ(fmt->size, 16u);
  EXPECT_EQ(le16(bytes, fmt->body + 0), 1u) << "PCM";
  EXPECT_EQ(le16(bytes, fmt->body + 2), 1u) << "channels";
  EXPECT_EQ(le32(bytes, fmt->body + 4), 8000u) << "samples per second";
  EXPECT_EQ(le32(bytes, fmt->body + 8), 8000u) << "bytes per second";
  EXPECT_EQ(le16(bytes, fmt->body + 12), 1u) << "block align";
  EXPECT_EQ(le16(bytes, fmt->body + 14), 8u) << "bits per sample";
  EXPECT_EQ(data->size, c.data_bytes);
  // The data chunk ends the file, followed only by its pad byte when odd.
  const std::size_t pad = c.data_bytes % 2;
  EXPECT_EQ(bytes.size(), data->body + c.data_bytes + pad);
  if (pad && data->body + c.data_bytes < bytes.size()) {
    EXPECT_EQ(bytes[data->body + c.data_bytes], 0) << "pad byte";
  }
}

TEST_P(Sound, IsAudibleAndNotClipped) {
  const auto s = samples();
  ASSERT_FALSE(s.empty());
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_GT(*hi - *lo, 80) << "too quiet to hear";
  // Runs of samples pinned at the rails are clipping.
  int pinned = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    pinned += (s[i] == 0 && s[i - 1] == 0) || (s[i] == 255 && s[i - 1] == 255);
  EXPECT_LT(pinned, 10);
}

// Upward crossings of the middle level per second over a stretch: a rough pitch.
double crossing_rate(const std::vector<std::uint8_t>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 128 && s[i] >= 128;
  return n * 8000.0 / double(to - from);
}

TEST_P(Sound, HasItsShape) {
  const auto s = samples();
  ASSERT_GT(s.size(), 1000u);
  const std::size_t q = s.size() / 4;
  switch (GetParam().shape) {
    case Shape::kLoop:
      // Played looped: the jump from the last sample back to the first must be
      // no larger than a quiet step, or every loop clicks.
      EXPECT_LE(std::abs(int(s.back()) - int(s.front())), 3);
      EXPECT_LE(std::abs(int(s.front()) - 128), 3) << "the tune starts from silence";
      break;
    case Shape::kFalling:
      EXPECT_GT(crossing_rate(s, 0, q), 1.5 * crossing_rate(s, 3 * q, s.size()));
      break;
    case Shape::kRising:
      EXPECT_LT(1.5 * crossing_rate(s, 0, q), crossing_rate(s, 2 * q, 3 * q));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, Sound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           n = n.substr(4, n.size() - 8);
                           return n;
                         });

}  // namespace
