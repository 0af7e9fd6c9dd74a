// The card writer and the zelcard tool in a folder that holds what is not
// theirs: a user's file, links (dangling ones too) and hard links at the names
// they write. What is there stays as it is, nothing is written outside the
// card, and the tool says it failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "test_util.h"
#include "zelrecord/card_writer.h"

namespace {

using zeltest::TempDir;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

// Runs zelcard with its output in *out; its exit status.
int zelcard(const std::string& folder, std::string* out) {
  const std::string log = folder + ".out";
  const std::string cmd = "'" KALMORA_BIN_DIR "/zelcard' '" + folder +
                          "' --segment ch=0,codec=h264,start=08:00:00,len=4,audio=0 > '" + log + "' 2>&1";
  const int status = std::system(cmd.c_str());
  *out = readAll(log);
  std::remove(log.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every name below folder with what it holds (a link as its target).
std::string listing(const std::string& folder) {
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    all += e.path().string();
    if (e.is_symlink())
      all += " -> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      all += " = " + readAll(e.path().string());
    all += "\n";
  }
  return all;
}

}  // namespace

TEST(ZelCardTool, WhatIsAtTheNamesItWritesStaysAsItIs) {
  TempDir dir;
  const std::string card = dir.sub("card"), outside = dir.sub("outside"), diary = outside + "/diary.txt";
  const std::string text = "Dear diary, the camera saw a fox.\n";
  auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); };
  struct Case {
    const char* name;
    std::function<void()> make;
    bool written;  // the card is written all the same (the name is not one it writes)
  } cases[] = {
      {"a user's record.zel", [&] { ASSERT_TRUE(writeAll(card + "/record.zel", text)); }, false},
      {"a link at record.zel", [&] { link(diary, card + "/record.zel"); }, false},
      {"a dangling link at record.zel", [&] { link(outside + "/made.zel", card + "/record.zel"); }, false},
      {"a hard link at record.zel", [&] { ASSERT_EQ(::link(diary.c_str(), (card + "/record.zel").c_str()), 0); }, false},
      {"a user's frame file", [&] { ASSERT_TRUE(writeAll(card + "/REC/CH0/00000001.ZFR", text)); }, false},
      {"a dangling link at the frame file", [&] { link(outside + "/big.bin", card + "/REC/CH0/00000001.ZFR"); }, false},
      {"a link at the key index", [&] { link(diary, card + "/REC/CH0/00000001.ZKI"); }, false},
      {"a link at the segment table", [&] { link(diary, card + "/REC/CH0/SEGMENTS.ZST"); }, false},
      {"links at the old temporary names", [&] {
         link(diary, card + "/REC/CH0/SEGMENTS.ZST.tmp");
         link(outside + "/t.bin", card + "/record.zel.tmp");
       }, true},
      {"the channel folder a link", [&] {
         ASSERT_EQ(::rmdir((card + "/REC/CH0").c_str()), 0);
         link(outside, card + "/REC/CH0");
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(card);
    std::filesystem::remove_all(outside);
    ASSERT_TRUE(std::filesystem::create_directories(card + "/REC/CH0"));
    ASSERT_TRUE(std::filesystem::create_directories(outside));
    ASSERT_TRUE(writeAll(diary, text));
    c.make();
    const std::string before = listing(card), outsideBefore = listing(outside);

    std::string out;
    const int status = zelcard(card, &out);
    EXPECT_EQ(listing(outside), outsideBefore) << "written outside the card";
    if (c.written) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(out.find("wrote 1 segment(s)"), std::string::npos) << out;
      EXPECT_EQ(RecLibInit(card.c_str(), 0), 0);
      int segments = 0;
      RecLibGetStatus(nullptr, nullptr, &segments, nullptr);
      EXPECT_EQ(segments, 1);
      RecLibUninit();
      continue;
    }
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out.find("wrote"), std::string::npos) << out;
    EXPECT_NE(out.find("zelcard: "), std::string::npos) << out;
    // What was at the names is there as it was (the writer adds its own new
    // files beside, never in their place).
    std::string after = listing(card);
    size_t at = 0;
    for (size_t line = 0; (line = before.find('\n', at)) != std::string::npos; at = line + 1)
      EXPECT_NE(after.find(before.substr(at, line - at + 1)), std::string::npos)
          << "gone or changed: " << before.substr(at, line - at);
  }
}

// A file the writer made is rewritten only while it is still that file: one
// put in its place meanwhile (a user's, a link) stays, and the call fails.
TEST(ZelCardWriter, AFileOfItsOwnReplacedMeanwhileIsNotWrittenOver) {
  TempDir dir;
  const std::string card = dir.sub("card"), diary = dir.sub("diary.txt");
  const std::string text = "Dear diary.\n";
  for (const bool asLink : {false, true}) {
    SCOPED_TRACE(asLink ? "a link" : "a user's file");
    std::filesystem::remove_all(card);
    ASSERT_TRUE(writeAll(diary, text));
    zelrecord::CardWriter w(card, 1);
    ASSERT_TRUE(w.open()) << w.error();
    ASSERT_TRUE(w.setFormattingMarker(true)) << w.error();
    ASSERT_EQ(::unlink((card + "/record.zel").c_str()), 0);
    ASSERT_EQ(::unlink((card + "/FORMAT.FLG").c_str()), 0);
    if (asLink) {
      ASSERT_EQ(::symlink(diary.c_str(), (card + "/record.zel").c_str()), 0);
      ASSERT_EQ(::symlink(diary.c_str(), (card + "/FORMAT.FLG").c_str()), 0);
    } else {
      ASSERT_TRUE(writeAll(card + "/record.zel", text));
      ASSERT_TRUE(writeAll(card + "/FORMAT.FLG", text));
    }
    EXPECT_FALSE(w.close());
    EXPECT_NE(w.error().find("record.zel"), std::string::npos) << w.error();
    EXPECT_FALSE(w.setFormattingMarker(false));
    EXPECT_FALSE(w.setState(1));
    EXPECT_EQ(readAll(card + "/record.zel"), text);
    EXPECT_EQ(readAll(card + "/FORMAT.FLG"), text);
    EXPECT_EQ(readAll(diary), text);
  }
}
