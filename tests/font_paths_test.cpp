// Where font files are looked for: the font path with or without a trailing
// separator, UTF-8 names of folders and files, and the trace that tells
// which file was tried.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "offscreen.h"
#include "stroked_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TinyFontFile;
using testing_support::WriteFile;

void SetTrace(const char* value) {
#ifdef _WIN32
  _putenv_s("GRAPH_FONT_TRACE", value);
#else
  setenv("GRAPH_FONT_TRACE", value, 1);
#endif
}

// The font text is drawn in: the built-in one when a stroked font failed.
uint16_t FontInUse() {
  TextSettingsType settings{};
  GetTextSettings(settings);
  return settings.font;
}

class FontPathsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetTrace("");
    CloseGraph();
  }
  testing_support::InEmptyFolder folder_;
};

// The font path names a folder, relative or absolute, with a trailing
// separator or without; its name and the file's are UTF-8.
TEST_F(FontPathsTest, AFolderIsFoundWithOrWithoutATrailingSeparator) {
  const fs::path utf8_folder(std::u8string(u8"polices-\u00e9t\u00e9"));
  for (const fs::path& folder : {fs::path("fonts"), utf8_folder}) {
    fs::create_directory(folder);
    WriteFile(folder / "TRIP.CHR", TinyFontFile());
  }
  WriteFile("TRIP.CHR", TinyFontFile());
  const std::string absolute = (folder_.path() / "fonts").string();
  const std::string paths[] = {"fonts",
                               "fonts/",
                               "./fonts",
                               absolute,
                               absolute + "/",
                               "polices-\xC3\xA9t\xC3\xA9",
                               "",
                               "."
#ifdef _WIN32
                               ,
                               "fonts\\"
#endif
  };
  for (const std::string& path : paths) {
    testing_support::OpenOffscreen(64, 48, path);
    SetTextStyle(TriplexFont, HorizDir, 1);
    EXPECT_EQ(GraphResult(), GrOk) << '"' << path << '"';
    EXPECT_EQ(FontInUse(), TriplexFont) << '"' << path << '"';
    CloseGraph();
  }
}

TEST_F(FontPathsTest, AUserFontsUtf8NameIsFound) {
  WriteFile(fs::path(std::u8string(u8"caf\u00e9.CHR")), TinyFontFile());
  testing_support::OpenOffscreen(64, 48);
  const int16_t font = InstallUserFont("caf\xC3\xA9.CHR");
  SetTextStyle(static_cast<uint16_t>(font), HorizDir, 1);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(FontInUse(), font);
}

// GRAPH_FONT_TRACE shows each file looked for and what came of it; the
// result code stays GrFontNotFound, whose message stays short.
TEST_F(FontPathsTest, TheTraceTellsWhichFileWasTried) {
  fs::create_directory("fonts");
  WriteFile("fonts/SANS.CHR", {'n', 'o'});
  testing_support::OpenOffscreen(64, 48, "fonts");
  SetTrace("1");
  testing::internal::CaptureStderr();
  SetTextStyle(TriplexFont, HorizDir, 1);
  const int16_t missing = GraphResult();
  SetTextStyle(SansSerifFont, HorizDir, 1);
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing, GrFontNotFound);
  EXPECT_EQ(GraphResult(), GrInvalidFont);
  EXPECT_EQ(trace,
            "graph: font 1: \"fonts/TRIP.CHR\": not found\n"
            "graph: font 3: \"fonts/SANS.CHR\": not a stroked font\n");
  EXPECT_EQ(GraphErrorMsg(GrFontNotFound).find('/'), std::string::npos);

  SetTrace("0");
  testing::internal::CaptureStderr();
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
