// SPDX-License-Identifier: MIT
// Large files copied on a second thread: the report, the status and the tree
// are those of the same run copying every file in turn, through failures,
// quiet and -fatx runs, a start folder and names met twice.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "extractor/Extractor.h"
#include "image/ImageDevice.h"
#include "tests/container/ContainerFiles.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;
using image::testing::DirNode;
using image::testing::FileNode;

// An image file read as it is, on one thread or two, and which threads read it
// through ReadAt.
class ReadingThreads final : public image::ImageDevice {
 public:
  // Holds the wrapped device by reference, so it must outlive this object; `parallel` is only
  // reported through ReadsInParallel, and `kernelCopy` decides whether NativeHandle passes the
  // wrapped handle on or hides it.
  ReadingThreads(image::ImageDevice& device, bool parallel, bool kernelCopy)
      : device_(device), parallel_(parallel), kernelCopy_(kernelCopy) {}
  uint64_t Size() const override { return device_.Size(); }
  // Each read first records the calling thread's id under the mutex, since with `parallel` set the
  // reads may come from two threads at once; the read itself is forwarded unchanged.
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    {
      std::lock_guard lock(mutex_);
      threads_.insert(std::this_thread::get_id());
    }
    return device_.ReadAt(offset, out);
  }
  // With `kernelCopy` false the handle is reported as -1 instead of the wrapped one; the test
  // names that case "copied through a buffer".
  int NativeHandle() const override { return kernelCopy_ ? device_.NativeHandle() : -1; }
  bool ReadsInParallel() const override { return parallel_; }
  // Reads the set without taking the lock, so it is only meaningful after the extraction has
  // returned and no reads remain.
  size_t threads() const { return threads_.size(); }

 private:
  image::ImageDevice& device_;
  bool parallel_;
  bool kernelCopy_;
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

struct Extraction {
  int status = 0;
  std::string out;
  std::string err;
  Tree tree;
  // Every entry below the work folder except "out" and the paths under it, so the image file
  // itself is included and must compare equal too.
  Tree outside;  // the work folder but the output
};

// Rewinds before reading because the stream was just written, and closes it afterwards, so each
// stream can be read back only once.
std::string ReadBack(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    s.append(buffer, n);
  std::fclose(f);
  return s;
}

// The output folder is removed first so every run, the expected one and both compared ones, starts
// without it; `prepare` runs after that removal, so what it creates survives into the run.
Extraction Extract(image::ImageDevice& device, ExtractOptions options, const fs::path& work,
            const std::function<void(const fs::path& out)>& prepare) {
  const fs::path output = work / "out";
  fs::remove_all(output);
  if (prepare)
    prepare(output);
  // `options` is taken by value, so setting the output path here leaves the case's options
  // untouched for the next run.
  options.outputPath = output.string();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Extraction r;
  r.status = ExtractFrom(device, options, false, out, err);
  r.out = ReadBack(out);
  r.err = ReadBack(err);
  r.tree = ReadTree(output);
  r.outside = ReadTree(work);
  // Drops "out" itself and everything whose key starts with "out/", leaving what was written
  // elsewhere in the work folder.
  std::erase_if(r.outside,
                [](const auto& e) { return e.first == "out" || e.first.starts_with("out/"); });
  return r;
}

TEST(AsideCopy, ReportAndTreeAreThoseOfCopyingInTurn) {
  const uint64_t mib = 1u << 20;
  const auto bytes = [](uint64_t size, uint32_t seed) {
    return container::testing::RandomBytes(size, seed);
  };
  // Large files with small ones after them, in the root and in a folder;
  // "a.bio" and "a.bip" follow the first large file and are renamed by the
  // cases that meet its name again.
  const std::vector<image::testing::Node> root = {
      FileNode("a.bin", bytes(5 * mib + 3, 1)),
      FileNode("a.bio", "small, after a large one"),
      DirNode("a.bip", {FileNode("inner.txt", "in the folder")}),
      FileNode("b?.txt", "small one"),
      FileNode("c.bin", bytes(6 * mib, 2)),
      FileNode("d.txt", "small two"),
      DirNode("sub", {FileNode("e.bin", bytes(5 * mib, 3)), FileNode("f.txt", "small three")}),
  };
  struct Case {
    const char* title;
    ExtractOptions options;
    std::function<void(image::testing::Image&)> edit;
    std::function<void(const fs::path& out)> prepare;
    // Zero leaves the image whole; the two cases of 9 MiB end the image inside its large files.
    uint64_t cut = 0;  // bytes the image file loses at its end
  };
  ExtractOptions quiet;
  quiet.quiet = true;
  ExtractOptions fatx;
  fatx.fatx = true;
  ExtractOptions partial;
  partial.startPath = "sub";
  // The two "cannot be made" cases create a folder where a large file's output should go, so
  // writing that file fails.
  const std::vector<Case> cases = {
      {"every file", {}, nullptr, nullptr},
      {"quiet", quiet, nullptr, nullptr},
      {"FATX names", fatx, nullptr, nullptr},
      {"from a start folder", partial, nullptr, nullptr},
      {"a large file that cannot be made", {}, nullptr,
       [](const fs::path& out) { fs::create_directories(out / "a.bin"); }},
      {"quiet, a large file that cannot be made", quiet, nullptr,
       [](const fs::path& out) { fs::create_directories(out / "c.bin"); }},
      {"the image ends inside a large file", {}, nullptr, nullptr, 9 * mib},
      {"quiet, the image ends inside a large file", quiet, nullptr, nullptr, 9 * mib},
      {"a name met twice", {}, [](image::testing::Image& i) { i.SetName("\\a.bio", "a.bin"); },
       nullptr},
      {"a folder named as a large file", {},
       [](image::testing::Image& i) { i.SetName("\\a.bip", "a.bin"); }, nullptr},
      {"a name met again in other letter case", {},
       [](image::testing::Image& i) { i.SetName("\\a.bio", "A.BIN"); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    image::testing::Image game = image::testing::MakeImage(root);
    if (c.edit)
      c.edit(game);
    // Resizing by `cut` of zero keeps every byte, so only the two shortened cases lose the image's
    // end.
    game.bytes.resize(game.bytes.size() - c.cut);
    image::testing::WriteBytes(work / "game.iso", game.bytes);
    const auto file = image::FileImageDevice::Open((work / "game.iso").string());
    ASSERT_TRUE(file);
    // The reference run: reads reported as not parallel, the real handle exposed.
    ReadingThreads inTurn(*file, false, true);
    const Extraction expected = Extract(inTurn, c.options, work.path(), c.prepare);
    // Even the cases with a failing file must still print "Done.", or the comparison below would
    // only be between two broken runs.
    ASSERT_NE(expected.out.find("Done."), std::string::npos) << expected.out << expected.err;
    // Each copy mode is compared against the same reference run; the output folder is removed
    // again by Extract before each of them.
    for (const bool kernelCopy : {true, false}) {
      SCOPED_TRACE(kernelCopy ? "copied in the kernel" : "copied through a buffer");
      ReadingThreads twoAtOnce(*file, true, kernelCopy);
      const Extraction r = Extract(twoAtOnce, c.options, work.path(), c.prepare);
      EXPECT_EQ(r.status, expected.status);
      EXPECT_EQ(r.out, expected.out);
      EXPECT_EQ(r.err, expected.err);
      EXPECT_EQ(r.tree, expected.tree);
      EXPECT_EQ(r.outside, expected.outside) << "written outside the output folder";
      // The thread count is checked only when the handle is hidden as -1, where every read passes
      // through ReadAt; exactly two distinct threads must have read.
      if (!kernelCopy) {
        EXPECT_EQ(twoAtOnce.threads(), 2u) << "no file was copied on a second thread";
      }
    }
  }
}

}  // namespace
}  // namespace unloom::testing
