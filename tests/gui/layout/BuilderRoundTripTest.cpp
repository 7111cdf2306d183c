// SPDX-License-Identifier: MIT
// Layouts this program writes, read by the real builder: every entry is in
// the image, placed in the layout's order.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutDump.h"
#include "gui/layout/LayoutFileIO.h"
#include "layoutfile/LayerOrder.h"
#include "tests/gui/layout/LayoutTestSupport.h"
#include "tests/support/ImageReader.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

class BuilderRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::TreeSpec treeSpec;
    treeSpec.files = 40;
    treeSpec.folders = 8;
    treeSpec.minSize = 1;
    treeSpec.maxSize = 5000;
    treeSpec.seed = 7;
    treeSpec.mixedCase = true;
    fixture::MakeGameFolder(game(), {}, fixture::GenerateTree(treeSpec));
    w.gameFolder.SetLocal(game());
  }

  // Builds an image from `layout` and checks that each entry of the layout
  // (the root aside) starts after the one before it.
  void ExpectBuiltInLayoutOrder(const QString& layout) {
    const fs::path image = w.dir / "out.iso";
    const RunResult r = RunProgram("ironloom", {"-order", layout.toStdString(), "-newlayoutformat",
                                                game().string(), image.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto tree = ListImage(image);
    LayoutWorld reader;
    ASSERT_TRUE(reader.layout.LoadLayout(layout));
    EXPECT_EQ(tree.size(), static_cast<size_t>(reader.layout.TotalCount() - 1));
    uint32_t previous = 0;
    for (qint32 i = 1; i <= reader.layout.TotalCount(); ++i) {
      const std::string path = reader.layout.GetFile(i).toStdString();
      if (path == "\\")
        continue;
      const auto it = tree.find(path);
      ASSERT_NE(it, tree.end()) << path;
      EXPECT_EQ(it->second.directory, reader.layout.GetType(i) == u'D') << path;
      EXPECT_GT(it->second.startSector, previous) << path;
      previous = it->second.startSector;
    }
  }

  fs::path game() const { return w.dir / "game"; }
  LayoutWorld w;
};

TEST_F(BuilderRoundTrip, AFolderDump) {
  w.host.files.push_back(QPath(w.dir / "dump.lyt"));
  const QString dump = BuildLayoutFromGameFolder(w.Context());
  ASSERT_FALSE(dump.isEmpty());
  ExpectBuiltInLayoutOrder(dump);
}

TEST_F(BuilderRoundTrip, ALayerOptimisedLayout) {
  w.host.files.push_back(QPath(w.dir / "dump.lyt"));
  const QString dump = BuildLayoutFromGameFolder(w.Context());
  ASSERT_FALSE(dump.isEmpty());
  // Give the dump ascending sectors with layer 1 starting two thirds in, as
  // a layout read from a dual-layer disc has them.
  ASSERT_TRUE(w.layout.LoadLayout(dump));
  const qint32 total = w.layout.TotalCount();
  const qint32 layer1 = total * 2 / 3;
  QStringList lines{QStringLiteral("# VIDEO MODE  : NTSC"), QStringLiteral("#")};
  for (qint32 i = 1; i <= total; ++i) {
    const qint64 sector = i < layer1 ? 1000 + i : layoutfile::kLayer1StartSector + (i - layer1);
    QString line = w.layout.GetLine(i);
    line.chop(1);
    lines << line + QString::number(sector);
  }
  QString error;
  ASSERT_TRUE(WriteLayoutFile(QPath(w.dir / "dual.lyt"), lines, &error)) << error.toStdString();
  ASSERT_TRUE(w.layout.LoadLayout(QPath(w.dir / "dual.lyt")));
  ASSERT_TRUE(w.layout.CanOptimize());
  ASSERT_TRUE(CreateOptType(w.Context(), QPath(w.dir / "type2.lyt"), kOptType2));
  ExpectBuiltInLayoutOrder(QPath(w.dir / "type2.lyt"));
}

}  // namespace
}  // namespace tolvar::testing
