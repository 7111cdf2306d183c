// SPDX-License-Identifier: MIT
#include "platform/PathResolver.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

using testing::TempDir;
using testing::WriteText;

// An exact name wins; otherwise a case-insensitive match is used only when it is the single one,
// so with "a.bin" and "A.bin" both present "A.BIN" resolves to nothing.
TEST(PathResolver, ExactNameFirstThenTheOneMatchIgnoringCase) {
  TempDir dir;
  WriteText(dir / "Media/Intro.bik", "x");
  WriteText(dir / "data/a.bin", "1");
  WriteText(dir / "data/A.bin", "2");
  WriteText(dir / "\xC3\xA9t\xC3\xA9/f", "3");  // "été" in UTF-8
  PathResolver r(dir.path());

  EXPECT_EQ(r.Resolve("\\Media\\Intro.bik"), dir / "Media/Intro.bik");
  EXPECT_EQ(r.Resolve("\\MEDIA\\intro.BIK"), dir / "Media/Intro.bik");
  EXPECT_EQ(r.Resolve("\\data\\a.bin"), dir / "data/a.bin");
  EXPECT_EQ(r.Resolve("\\DATA\\A.bin"), dir / "data/A.bin");
  EXPECT_FALSE(r.Resolve("\\DATA\\A.BIN").has_value()) << "two entries match ignoring case";
  EXPECT_EQ(r.Resolve("\\\xC9T\xC9\\F"), dir / "\xC3\xA9t\xC3\xA9/f");
  // A lone backslash resolves to the root folder itself, while a missing name or a parent
  // component resolves to nothing.
  EXPECT_EQ(r.Resolve("\\"), dir.path());
  EXPECT_FALSE(r.Resolve("\\Media\\missing").has_value());
  EXPECT_FALSE(r.Resolve("\\..\\etc").has_value());
}

TEST(PathResolver, SplitsAndSpotsParentComponents) {
  // Empty components from doubled or trailing backslashes are dropped, and only a whole ".."
  // component counts as a parent, not a name that merely begins with "..".
  EXPECT_EQ(SplitImagePath("\\a\\\\b\\"), (std::vector<std::string_view>{"a", "b"}));
  EXPECT_TRUE(HasParentComponent("\\a\\..\\b"));
  EXPECT_FALSE(HasParentComponent("\\a\\..b"));
}

}  // namespace
}  // namespace tolvar
