/*
 * Saves a small image as PNG and loads it back, then feeds the loader two files it must refuse.
 * One is the saved file with its header rewritten to claim a huge size, the other a named pipe.
 * The log is captured during those loads, so the test can check the stated reason as well as the
 * result.
 */
#include "engine/gfx/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/temp_data_dir.h"

namespace {
std::vector<std::string> image_lines;
// Copies the text, since a view need not stay valid after the call.
void keep_image_line(std::string_view line) { image_lines.emplace_back(line); }

// PNG stores integers with the high byte first: 65535 becomes 0, 0, 255, 255.
void put_be32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 255);
}
}  // namespace

TEST(PngFiles, RoundTripAndRefuseHeadersAskingForHugeImages) {
  TempDataDir dir;
  engine::Image img(3, 2);
  img.at(2, 1)[0] = 200;
  img.at(2, 1)[3] = 255;
  const std::string path = dir.file("p.png").string();
  ASSERT_TRUE(engine::save_png(img, path));
  engine::Image back;
  ASSERT_TRUE(engine::load_png(path, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.at(2, 1)[0], 200);

  // The same file claiming 65535 x 65535 pixels (16 GB once decoded), with a valid checksum.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 33u);
  // The 8-byte signature, 4-byte length and 4-byte type put the width at 16 and the height at 20.
  // The checksum at 29 covers the type and 13 data bytes, 17 in all from offset 12, and must be
  // redone or the file would fail for that reason instead.
  put_be32(bytes, 16, 65535);
  put_be32(bytes, 20, 65535);
  put_be32(bytes, 29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
  std::ofstream(dir.file("huge.png"), std::ios::binary) << bytes;
  // And a named pipe where a picture should be.
  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
  image_lines.clear();
  engine::set_log_sink(keep_image_line);
  engine::Image none;
  const bool huge = engine::load_png(dir.file("huge.png").string(), none);
  // Opening a pipe for reading normally waits for a writer, and none comes here. A loader that
  // just opened it would hang the test.
  const bool pipe = engine::load_png(dir.file("pipe.png").string(), none);
  engine::set_log_sink(nullptr);
  EXPECT_FALSE(huge);
  EXPECT_FALSE(pipe);
  EXPECT_TRUE(none.empty());
  ASSERT_GE(image_lines.size(), 2u);
  EXPECT_NE(image_lines[0].find("65535x65535 pixels"), std::string::npos) << image_lines[0];
}
