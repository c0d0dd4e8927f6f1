// Font files: what selecting a stroked font does with whatever file is there.
#include "font_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "offscreen.h"
#include "sheet.h"
#include "state.h"
#include "stroked_fixture.h"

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
    EXPECT_EQ(fonts.Get(TriplexFont, bad, error), nullptr);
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
  const bool loaded = fonts.Get(TriplexFont, prefix(), error) != nullptr;
  fs::permissions(folder_.path(), fs::perms::owner_all);
  if (readable) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, GrFontNotFound);
}
#endif

TEST_F(FontFilesTest, EveryPrefixOfAValidFileIsAnInvalidFont) {
  const auto whole = TinyFontFile();
  graph::FontFiles fonts;
  int16_t error = GrOk;
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteFile(file(), Prefix(n));
    EXPECT_EQ(fonts.Get(TriplexFont, prefix(), error), nullptr) << n;
    EXPECT_EQ(error, GrInvalidFont) << n;
  }
  WriteFile(file(), whole);
  ASSERT_NE(fonts.Get(TriplexFont, prefix(), error), nullptr);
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
      {"metrics", 0x88, 3, GrOk},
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
      const graph::StrokedFont* font = fresh.Get(TriplexFont, prefix(), error);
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
    for (const char* name : testing_support::kFontNames)
      kind.make(folder.path() / (std::string(name) + ".CHR"));
    testing_support::OpenOffscreen(1280, 559, folder.path().string() + "/");
    sheet::DrawSheet();
    // The last font label, "BoldFont", in the 8x8 font at (130, 350).
    EXPECT_EQ(PaintedBox(130, 340, 249, 365).left, 130);
    CloseGraph();
  }
}

}  // namespace
