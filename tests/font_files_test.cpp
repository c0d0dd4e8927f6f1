// Font files: what selecting a stroked font does with whatever file is there.
#include "text/font_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "api/state.h"
#include "offscreen.h"
#include "sheet.h"
#include "stroked_fixture.h"
#include "text/font_names.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Box;
using testing_support::Inside;
using testing_support::PaintedBox;
using testing_support::TinyFontFile;
using testing_support::WriteFile;

std::vector<uint8_t> Prefix(size_t n) {
  auto bytes = TinyFontFile();
  bytes.resize(n);
  return bytes;
}

// What can stand at a font file's name.
struct Kind {
  const char* name;
  std::function<void(const fs::path&)> make;
  int16_t code;
};

const Kind kKinds[] = {
    {"missing", [](const fs::path&) {}, GrFontNotFound},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, GrFontNotFound},
#ifndef _WIN32
    {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, GrFontNotFound},
    {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     GrFontNotFound},
#endif
    {"empty", [](const fs::path& p) { WriteFile(p, {}); }, GrInvalidFont},
    {"too short for the tables", [](const fs::path& p) { WriteFile(p, Prefix(0x80 + 18)); },
     GrInvalidFont},
    {"text",
     [](const fs::path& p) {
       WriteFile(p, {'h', 'e', 'l', 'l', 'o', '\n'});
     },
     GrInvalidFont},
    {"a bitmap font's mark",
     [](const fs::path& p) {
       auto bytes = TinyFontFile();
       bytes[0x80] = 0;
       WriteFile(p, bytes);
     },
     GrInvalidFont},
};

// The triplex font of `fonts`, or null; `error` is the result code the
// public calls leave for what came of it.
const graph::StrokedFont* Triplex(graph::FontFiles& fonts, const std::string& prefix,
                                  int16_t& error) {
  const graph::Result<const graph::StrokedFont*> got = fonts.Get(TriplexFont, prefix);
  error = graph::ResultCode(got.Error(), graph::kFontCodes);
  return got.Ok() ? got.Value() : nullptr;
}

class FontFilesTest : public ::testing::Test {
 protected:
  std::string prefix() const { return folder_.path().string() + "/"; }
  fs::path file() const { return folder_.path() / "TRIP.CHR"; }
  testing_support::InEmptyFolder folder_;
};

// The code, and the fallback: the built-in font with the requested direction
// and size (vertical, 3: cells of 24 x 24 just left of the anchor).
TEST_F(FontFilesTest, EveryFailureFallsBackToTheBuiltinFontWithItsCode) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    testing_support::InEmptyFolder folder;
    kind.make(folder.path() / "TRIP.CHR");
    testing_support::OpenOffscreen(100, 60, folder.path().string() + "/");
    SetTextStyle(TriplexFont, VertDir, 3);
    EXPECT_EQ(GraphResult(), kind.code);
    MoveTo(50, 10);
    OutText("A");
    EXPECT_TRUE(Inside(PaintedBox(0, 0, 99, 59), 26, 11, 49, 34));
    EXPECT_EQ(TextHeight("A"), 24);
    CloseGraph();
  }
}

TEST_F(FontFilesTest, AFontPathThatIsNoFolderGivesNotFound) {
  WriteFile(file(), TinyFontFile());
  for (std::string bad : {prefix() + "no-such-folder/", file().string() + "/"}) {
    graph::FontFiles fonts;
    int16_t error = GrOk;
    EXPECT_EQ(Triplex(fonts, bad, error), nullptr);
    EXPECT_EQ(error, GrFontNotFound) << bad;
  }
}

#ifndef _WIN32  // folder permissions of this kind are POSIX's
TEST_F(FontFilesTest, AFolderThatCannotBeReadGivesNotFound) {
  WriteFile(file(), TinyFontFile());
  fs::permissions(folder_.path(), fs::perms::none);
  const bool readable = access(file().c_str(), R_OK) == 0;  // as root, it still is
  graph::FontFiles fonts;
  int16_t error = GrOk;
  const bool loaded = Triplex(fonts, prefix(), error) != nullptr;
  fs::permissions(folder_.path(), fs::perms::owner_all);
  if (readable) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, GrFontNotFound);
}
#endif

#ifndef _WIN32  // pipes with names in the file system are POSIX's

// Loads the font again and again while another thread keeps swapping a pipe
// and a valid file in at its name. Each load must end, with the font or with
// GrFontNotFound; a load that waited on the pipe is ended by the alarm.
void LoadWhileAPipeIsSwappedIn(const fs::path& folder) {
  alarm(30);
  const fs::path font = folder / "TRIP.CHR", pipe = folder / "pipe", file = folder / "file";
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done) {
      mkfifo(pipe.c_str(), 0644);
      std::rename(pipe.c_str(), font.c_str());
      WriteFile(file, TinyFontFile());
      std::rename(file.c_str(), font.c_str());
    }
  });
  // Until both have been seen often: the swaps did race the loads.
  int loaded = 0, not_found = 0;
  for (int i = 0; i < 2000 || loaded < 200 || not_found < 200; ++i) {
    graph::FontFiles fonts;
    int16_t error = GrOk;
    if (Triplex(fonts, folder.string() + "/", error) != nullptr)
      ++loaded;
    else if (error == GrFontNotFound)
      ++not_found;
    else
      std::_Exit(2);
  }
  done = true;
  swapper.join();
  std::error_code ignored;
  fs::remove_all(folder, ignored);  // the child's own folder: its fixture is never torn down
  std::_Exit(0);
}

TEST_F(FontFilesTest, APipeSwappedInAtAnyMomentIsNeverWaitedOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadWhileAPipeIsSwappedIn(folder_.path()), ::testing::ExitedWithCode(0), "");
}

#endif

TEST_F(FontFilesTest, EveryPrefixOfAValidFileIsAnInvalidFont) {
  const auto whole = TinyFontFile();
  graph::FontFiles fonts;
  int16_t error = GrOk;
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteFile(file(), Prefix(n));
    EXPECT_EQ(Triplex(fonts, prefix(), error), nullptr) << n;
    EXPECT_EQ(error, GrInvalidFont) << n;
  }
  WriteFile(file(), whole);
  ASSERT_NE(Triplex(fonts, prefix(), error), nullptr);
  EXPECT_EQ(error, GrOk);
}

// Each byte of each field before the tables, inverted. Fields the loader
// must trust make the font invalid; the others leave it loading.
TEST_F(FontFilesTest, AFlippedByteInEachHeaderField) {
  const auto whole = TinyFontFile();
  const size_t d = 4 + std::string_view("tiny test font").size();  // the 1A
  ASSERT_EQ(whole[d], 0x1A);
  struct Field {
    const char* name;
    size_t at, size;
    int16_t code;
  };
  const Field fields[] = {
      {"signature", 0, 4, GrInvalidFont},
      {"end of the description", d, 1, GrInvalidFont},
      {"header offset", d + 1, 2, GrInvalidFont},
      {"font name", d + 3, 4, GrOk},
      {"data size", d + 7, 2, GrOk},
      {"versions", d + 9, 4, GrOk},
      {"stroked-font mark", 0x80, 1, GrInvalidFont},
      {"number of characters", 0x81, 2, GrInvalidFont},  // 2 -> 253 or 0xFD02
      {"unused", 0x83, 1, GrOk},
      {"first character", 0x84, 1, GrOk},  // 'A' -> 190: two characters still fit
      {"stroke data offset", 0x85, 2, GrInvalidFont},
      {"scan flag", 0x87, 1, GrOk},
      {"top of capitals", 0x88, 1, GrInvalidFont},       // 10 -> -11: below the baseline
      {"baseline", 0x89, 1, GrOk},                       // 0 -> -1: still between the two
      {"bottom of descenders", 0x8A, 1, GrInvalidFont},  // -4 -> 3: above the baseline
      {"unused", 0x8B, 5, GrOk},
      {"second glyph's offset", 0x92, 2, GrInvalidFont},
  };
  for (const Field& f : fields)
    for (size_t i = f.at; i < f.at + f.size; ++i) {
      SCOPED_TRACE(testing::Message() << f.name << ", byte " << i);
      auto bytes = whole;
      bytes[i] ^= 0xFF;
      WriteFile(file(), bytes);
      graph::FontFiles fresh;
      int16_t error = 99;
      const graph::StrokedFont* font = Triplex(fresh, prefix(), error);
      EXPECT_EQ(error, f.code);
      EXPECT_EQ(font != nullptr, f.code == GrOk);
    }
}

TEST_F(FontFilesTest, AFailedFontIsReadAgainAndALoadedOneNever) {
  WriteFile(file(), {'n', 'o'});
  testing_support::OpenOffscreen(100, 60, prefix());
  const graph::FontFiles& fonts = graph::State().fonts;
  const int before = fonts.Reads();

  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrInvalidFont);
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrInvalidFont);
  EXPECT_EQ(fonts.Reads(), before + 2);

  // A read-only file loads: it is opened for reading only.
  WriteFile(file(), TinyFontFile());
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(fonts.Reads(), before + 3);

  // (Windows deletes no read-only file.)
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(file());
  for (int i = 0; i < 3; ++i) {
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextStyle(TriplexFont, HorizDir, 4);
    EXPECT_EQ(GraphResult(), GrOk);
  }
  EXPECT_EQ(fonts.Reads(), before + 3);
  EXPECT_EQ(TextHeight("A"), 14);  // still the tiny font, at scale 1
  CloseGraph();
}

TEST_F(FontFilesTest, AFontNumberAboveTenChangesNothing) {
  WriteFile(file(), TinyFontFile());
  testing_support::OpenOffscreen(100, 60, prefix());
  SetTextStyle(TriplexFont, HorizDir, 4);
  ASSERT_EQ(GraphResult(), GrOk);
  SetTextStyle(11, VertDir, 2);
  EXPECT_EQ(GraphResult(), GrInvalidFontNum);
  EXPECT_EQ(TextHeight("A"), 14);
  MoveTo(10, 10);
  OutText("A");
  EXPECT_EQ(PaintedBox(0, 0, 99, 59), (Box{10, 14, 10, 24}));  // horizontal, scale 1
  CloseGraph();
}

// Whatever stands at every font's name, the whole sheet is drawn.
TEST_F(FontFilesTest, TheSheetIsDrawnWhateverTheFontFilesHold) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    testing_support::InEmptyFolder folder;
    for (std::string_view name : graph::kBuiltinFontNames)
      kind.make(folder.path() / (std::string(name) + ".CHR"));
    testing_support::OpenOffscreen(1280, 559, folder.path().string() + "/");
    sheet::DrawSheet();
    // The last font label, "BoldFont", in the 8x8 font at (130, 350).
    EXPECT_EQ(PaintedBox(130, 340, 249, 365).left, 130);
    CloseGraph();
  }
}

// User fonts: each test starts with only fonts 1-10 registered.
class UserFontTest : public FontFilesTest {
 protected:
  void SetUp() override { graph::State().fonts = graph::FontFiles(); }
  void TearDown() override { CloseGraph(); }
  static int Reads() { return graph::State().fonts.Reads(); }
  static uint16_t FontInUse() {
    TextSettingsType t{};
    GetTextSettings(t);
    return t.font;
  }
};

TEST_F(UserFontTest, NumbersRunFrom11ToAtMost30) {
  CloseGraph();  // registering needs no graphics, and reads no file
  const int reads = Reads();
  for (std::string_view bad : {std::string_view(""), std::string_view("a\0b", 3)}) {
    EXPECT_EQ(InstallUserFont(bad), GrError);
    EXPECT_EQ(GraphResult(), GrError);
  }
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(InstallUserFont("font" + std::to_string(i) + ".chr"), 11 + i);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(InstallUserFont("font3.chr"), 14);  // registered already: the same number
  EXPECT_EQ(InstallUserFont("one more.chr"), GrError);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(Reads(), reads);

  testing_support::OpenOffscreen(40, 20, prefix());
  SetTextStyle(31, HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrInvalidFontNum);
  SetTextStyle(30, HorizDir, 1);  // known, but no such file
  EXPECT_EQ(GraphResult(), GrFontNotFound);
}

TEST_F(UserFontTest, AUserFontIsReadWhenFirstSelectedWithTheRulesOfFontsOneToTen) {
  testing_support::OpenOffscreen(100, 60, prefix());
  SetTextStyle(11, HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrInvalidFontNum);  // not registered yet
  const int reads = Reads();
  const int16_t font = InstallUserFont("mine.chr");
  ASSERT_EQ(font, 11);
  EXPECT_EQ(Reads(), reads);

  // Missing, then no font: the built-in font, in the direction and size
  // asked for; each selection reads the file again.
  SetTextStyle(font, VertDir, 3);
  EXPECT_EQ(GraphResult(), GrFontNotFound);
  EXPECT_EQ(FontInUse(), DefaultFont);
  EXPECT_EQ(TextHeight("A"), 24);
  WriteFile(folder_.path() / "mine.chr", {'n', 'o'});
  SetTextStyle(font, HorizDir, 4);
  EXPECT_EQ(GraphResult(), GrInvalidFont);
  WriteFile(folder_.path() / "mine.chr", TinyFontFile());
  SetTextStyle(font, HorizDir, 4);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(FontInUse(), font);
  EXPECT_EQ(TextHeight("A"), 14);
  EXPECT_EQ(Reads(), reads + 3);

  // Loaded, it stays: without its file, after CloseGraph, under another font path.
  fs::remove(folder_.path() / "mine.chr");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextStyle(font, HorizDir, 4);
  EXPECT_EQ(GraphResult(), GrOk);
  CloseGraph();
  testing_support::OpenOffscreen(100, 60, "elsewhere/");
  SetTextStyle(font, HorizDir, 4);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(TextHeight("A"), 14);
  EXPECT_EQ(Reads(), reads + 3);
}

// A user font's name is a file name as any other the program opens, not one
// under the font path: here the font path holds a "mine.chr" that is no font.
TEST_F(UserFontTest, OneOfOurFontsUnderAnotherNameDrawsAsItself) {
  const fs::path ours = testing_support::ProgramFolder();
  if (!fs::exists(ours / "TRIP.CHR")) GTEST_SKIP() << "fonts not built (no Hershey data)";
  fs::create_directory(folder_.path() / "fonts");
  fs::copy_file(ours / "TRIP.CHR", folder_.path() / "fonts" / "TRIP.CHR");
  fs::copy_file(ours / "TRIP.CHR", folder_.path() / "mine.chr");
  WriteFile(folder_.path() / "fonts" / "mine.chr", {'n', 'o'});

  testing_support::OpenOffscreen(320, 160, (folder_.path() / "fonts").string() + "/");
  const auto mine = static_cast<uint16_t>(InstallUserFont("mine.chr"));
  for (uint16_t dir : {HorizDir, VertDir})
    for (uint16_t size : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "dir " << dir << " size " << size);
      std::vector<uint8_t> drawn[2];
      int16_t widths[2];
      for (int i = 0; i < 2; ++i) {
        SetFillStyle(SolidFill, Black);
        Bar(0, 0, 319, 159);
        SetTextStyle(i == 0 ? uint16_t{TriplexFont} : mine, dir, size);
        ASSERT_EQ(GraphResult(), GrOk);
        widths[i] = TextWidth("Sample");
        OutTextXY(150, 150, "Sample");
        drawn[i] = testing_support::Snapshot();
      }
      EXPECT_EQ(drawn[1], drawn[0]);
      EXPECT_EQ(widths[1], widths[0]);
      EXPECT_FALSE(PaintedBox(0, 0, 319, 159).empty());
    }
}

}  // namespace
