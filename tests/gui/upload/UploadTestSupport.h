// SPDX-License-Identifier: MIT
#pragma once
// A game folder of known content, its images (XDVDFS and CSO, built by the
// real ironloom) and its layout, for the upload tests.
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/upload/UploadSource.h"
#include "tests/gui/download/DownloadTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {

inline QString QPath(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::TreeSpec treeSpec;
    treeSpec.files = 24;
    treeSpec.folders = 4;
    treeSpec.maxSize = 200000;
    m_tree = fixture::GenerateTree(treeSpec);
    fixture::MakeGameFolder(Game(), fixture::XbeSpec{}, m_tree);
  }

  std::filesystem::path Game() const { return m_dir / "Game"; }

  // An image of the game folder built by ironloom; the kind follows the
  // name's extension (.iso, .cso). With a layout, its order is the disc's.
  std::filesystem::path Image(const std::string& name, const std::string& layout = {}) {
    const std::filesystem::path image = m_dir / name;
    std::vector<std::string> args;
    if (!layout.empty()) {
      WriteText(m_dir / "order.lyt", layout);
      args = {"-order", (m_dir / "order.lyt").string(), "-newlayoutformat"};
    }
    args.push_back(Game().string());
    args.push_back(image.string());
    const RunResult run = RunProgram("ironloom", args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return image;
  }

  // The game as each kind of source: its folder, an XDVDFS image, a CSO.
  std::vector<std::unique_ptr<upload::UploadSource>> GameSources() {
    std::vector<std::unique_ptr<upload::UploadSource>> sources;
    QString error;
    sources.push_back(upload::UploadSource::FromFolder(QPath(Game()), &error));
    for (const char* image : {"Game.iso", "Game.cso"})
      sources.push_back(upload::UploadSource::FromImage(QPath(Image(image)), &error));
    for (const auto& source : sources)
      EXPECT_TRUE(source) << error.toStdString();
    return sources;
  }

  fixture::Tree m_tree;
  TempDir m_dir;
};

}  // namespace tolvar::testing
