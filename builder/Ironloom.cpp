// SPDX-License-Identifier: MIT
#include "builder/Ironloom.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "builder/CommandLine.h"
#include "builder/ImageSource.h"
#include "builder/ImageWriter.h"
#include "builder/LayerOptimiser.h"
#include "builder/LayoutFile.h"
#include "builder/OutputGuard.h"
#include "builder/Sizing.h"
#include "builder/SourceScan.h"
#include "container/ContainerWriter.h"
#include "layoutfile/LayerOrder.h"
#include "platform/Cp1252.h"
#include "platform/PathResolver.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/Placement.h"

namespace ironloom {
namespace {

// Flushes first so the prompt shows before the wait; any character, Enter included, or end of
// input continues.
void Pause(const Console& console) {
  std::fflush(console.out);
  (void)std::fgetc(console.in);
}

// Reads the layout into fresh entries. With `keptScan`, `entries` holds a
// folder scan, which is kept when the layout lists exactly its entries
// (`keptScan` then true): the files are not looked up a second time.
bool ReadLayoutInto(const std::string& layout, bool newFormat,
                    std::unique_ptr<BuildEntries>& entries, tolvar::PathResolver& resolver,
                    const ImageSource* image, const Console& console, bool* keptScan = nullptr) {
  // With `keptScan` the scan is set aside and kept; without it the old entries are dropped when
  // replaced.
  std::unique_ptr<BuildEntries> scan = keptScan ? std::move(entries) : nullptr;
  entries = std::make_unique<BuildEntries>();
  // The scan's disc order is handed over so the layout can be compared with it.
  switch (ReadLayout(layout, newFormat, *entries, resolver, image, console,
                     scan ? &scan->discOrder : nullptr)) {
    case LayoutReadResult::kOk:
      return true;
    case LayoutReadResult::kAsScanned:
      entries = std::move(scan);
      *keptScan = true;
      return true;
    case LayoutReadResult::kCannotOpen:
    case LayoutReadResult::kRefused:
      break;
  }
  // A layout that cannot be opened and one that is refused print the same line.
  std::fprintf(console.out, "%s: Error while opening / parsing order file !\n", layout.c_str());
  return false;
}

// The "\" entry every image needs; the first in name order when listed twice.
const xdvdfs::SourceEntry* FindRoot(const xdvdfs::EntryList& byName) {
  // The first match in name order wins.
  for (const xdvdfs::SourceEntry* e : byName) {
    if (e->IsDirectory() && e->path == "\\")
      return e;
  }
  return nullptr;
}

// An image repacked without a layout keeps its own disc order, with layer 1
// first for -opt1 and -opt2. False after the single-layer refusal.
bool LayerFirstImageOrder(xdvdfs::EntryList& discOrder, const ImageSource& image,
                          OptimiseMethod method, const Console& console) {
  // The sectors are listed in the image's disc order, one per entry.
  std::vector<int64_t> sectors;
  for (const ImageSource::Item& item : image.DiscOrder())
    sectors.push_back(item.sector);
  const size_t layer1 = layoutfile::BuilderLayerSplit(sectors);
  // A split at the end of the list means no entry lies on layer 1.
  if (layer1 == sectors.size()) {
    PrintSingleLayerRefusal(console);
    return false;
  }
  // The automatic method keeps the image's own order once the image is known to have two layers.
  if (method == OptimiseMethod::kAuto)
    return true;
  const auto order = layoutfile::LayerFirstOrder(sectors.size(), layer1,
                                                 method == OptimiseMethod::kOpt1
                                                     ? layoutfile::Layer1Order::kNormal
                                                     : layoutfile::Layer1Order::kReverse);
  std::vector<xdvdfs::SourceEntry*> reordered;
  reordered.reserve(order.size());
  // Build calls this only with an optimisation chosen, which made Entries fill discOrder in image
  // order, so index i here names the same entry as sectors[i].
  for (size_t i : order)
    reordered.push_back(discOrder[i]);
  discOrder.items() = std::move(reordered);
  return true;
}

// How a compressed image is written; not wanted for an XDVDFS image.
struct Compression {
  bool wanted = false;
  container::WriterOptions options;
};

int Build(Options& o, uint32_t edgeBufferMiB, const Compression& compression,
          const OutputGuard& guard, const Console& console) {
  std::unique_ptr<ImageSource> image;
  // The root argument may name an image file or device instead of a folder.
  if (ImageSource::IsImage(o.rootDirectory)) {
    image = ImageSource::Open(o.rootDirectory, console);
    if (!image)
      return kExitFailure;
  }
  std::unique_ptr<BuildEntries> entries;
  // Given by the folder scan; otherwise found from the name-ordered list.
  std::optional<xdvdfs::ChildIndex> children;
  tolvar::PathResolver resolver(o.rootDirectory);
  std::string layout = o.layoutFile.value_or("");
  if (o.layoutFile) {
    // The optimised layout is written to a new file and read instead of the given one, after the
    // user has had the chance to edit it.
    if (o.optimisationCount > 0) {
      std::fputs("Optimizing Layout....\n", console.out);
      const std::string optimised = OptimiseLayout(layout, o.Method(), console);
      // An empty name means the optimiser failed; no message is added here.
      if (optimised.empty())
        return kExitFailure;
      std::fprintf(console.out,
                   "An optimized version of your layout file '%s' has been created as '%s'. If "
                   "you would like to preview the optimized layout file or manually tweak it then "
                   "go and do so now. Once you are satisfied with the layout....\n\n>>>>> Press "
                   "ENTER to continue <<<<<\n",
                   layout.c_str(), optimised.c_str());
      Pause(console);
      layout = optimised;
    }
    if (!ReadLayoutInto(layout, o.newLayoutFormat, entries, resolver, image.get(), console))
      return kExitFailure;
  } else {
    entries = std::make_unique<BuildEntries>();
    // An image placed anew (padded, buffered or layer-optimised) keeps the
    // order it has; otherwise it is laid out like a folder.
    const bool imageOrder = o.pad || o.optimisationCount > 0;
    const ScanResult scanned =
        image ? image->Entries(*entries, imageOrder)
              : ScanFolder(o.rootDirectory, *entries, children, console, guard.Places());
    switch (scanned) {
      case ScanResult::kOk:
        break;
      case ScanResult::kRefused:
        return kExitFailure;
      case ScanResult::kRootUnreadable:
        std::fprintf(console.out, "%s: Can't open directory, or directory empty !\n",
                     o.rootDirectory.c_str());
        return kExitFailure;
    }
    if (o.generatedLayout) {
      layout = *o.generatedLayout;
      // An image's layout comes from its own entries, a folder's from the scanned disc order.
      const bool written = image ? WriteImageLayout(layout, *image)
                                 : WriteGeneratedLayout(layout, entries->discOrder);
      if (!written) {
        std::fprintf(console.out, "ERROR: Failed to create generated layout file '%s'\n",
                     layout.c_str());
        return kExitFailure;
      }
      std::fprintf(console.out,
                   "The layout file '%s' has been automatically generated ready for you\nto "
                   "manually optimize. If you would like to manually optimize this layout\nthen "
                   "do so now. Once you are satisfied with  the layout....\n\n>>>>> Press ENTER "
                   "to continue <<<<<\n",
                   layout.c_str());
      Pause(console);
      // The user may have edited the layout: what it lists now is built.
      bool keptScan = false;
      // Only a folder scan can be kept; an image's entries are always re-read from the layout.
      if (!ReadLayoutInto(layout, o.newLayoutFormat, entries, resolver, image.get(), console,
                          image ? nullptr : &keptScan))
        return kExitFailure;
      // A file changed meanwhile is sized again, as every entry of an edited layout is.
      if (keptScan && !ScannedSizesHold(entries->discOrder, o.rootDirectory)) {
        keptScan = false;
        if (!ReadLayoutInto(layout, o.newLayoutFormat, entries, resolver, image.get(), console))
          return kExitFailure;
      }
      // The child index refers to the scan's entries; once those are replaced it would refer to
      // dropped entries, so it is rebuilt below.
      if (!keptScan)
        children.reset();
    } else if (image && o.optimisationCount > 0 &&
               !LayerFirstImageOrder(entries->discOrder, *image, o.Method(), console)) {
      return kExitFailure;
    }
  }

  // Built from the final name-ordered list whenever the scan did not give one or it was dropped.
  if (!children)
    children.emplace(entries->byName);
  std::fputs("Evaluating file sizes...\n", console.out);
  if (!SizeEntries(entries->byName, *children, resolver, console, guard.Places()))
    return kExitFailure;
  // Checked after sizing, over the disc order that placement will walk.
  for (const xdvdfs::SourceEntry* e : entries->discOrder) {
    // Without a leading "\" an entry belongs to no folder's table.
    if (e->path.empty() || e->path[0] != '\\') {
      std::fprintf(console.out, "%s: Entry \"%s\" does not begin with \"\\\" !\n", layout.c_str(),
                   tolvar::Utf8FromCp1252(e->path).c_str());
      return kExitFailure;
    }
  }
  // Without a root entry there is no volume descriptor to write.
  const xdvdfs::SourceEntry* root = FindRoot(entries->byName);
  if (!root) {
    // A layout without entries or without its root line cannot give an image.
    std::fprintf(console.out, "%s: Error while opening / parsing order file !\n", layout.c_str());
    return kExitFailure;
  }

  std::fputs("Computing files placement on the disk...\n", console.out);
  // Placement fails when the data needs more sectors than the disc holds.
  const auto placement = xdvdfs::PlaceEntries(entries->discOrder, o.pad, edgeBufferMiB);
  if (!placement) {
    std::fputs("Data won't fit on a DVD-R...\n", console.out);
    return kExitFailure;
  }
  // The job points into `entries` and `children`, which live until Build returns.
  const ImageJob job{&entries->discOrder, root, &*children, *placement,
                     image ? &image->Bytes() : nullptr};
  if (compression.wanted) {
    // How many parts the set takes is known only once it is written: every
    // name it may take or remove is checked first.
    const SplitParts parts =
        o.split ? ContainerPartsOf(o.imageFile,
                                   MaxContainerParts(compression.options, placement->imageSectors))
                : SplitParts{};
    if (o.split && !guard.SplitPartsAreSafe(parts, console))
      return kExitFailure;
    if (WriteCompressedImage(o.imageFile, job, compression.options, o.split ? &parts : nullptr,
                             resolver, console) != WriteResult::kOk) {
      return kExitFailure;
    }
    std::fputs("Done...\n", console.out);
    return kExitSuccess;
  }
  // Found once: the parts written and removed are the ones checked.
  const SplitParts parts =
      o.split ? SplitPartsOf(o.imageFile, placement->imageSectors) : SplitParts{};
  if (o.split && !guard.SplitPartsAreSafe(parts, console))
    return kExitFailure;
  int openError = 0;
  // A failed write has already printed its cause; only a failed open is reported here.
  switch (WriteImage(o.imageFile, job, resolver, console, o.split ? &parts : nullptr, &openError)) {
    case WriteResult::kOk:
      break;
    case WriteResult::kCannotOpen:
      std::fprintf(console.out, "%s: Can't open image file !\n%s: %s.\n", o.imageFile.c_str(),
                   o.imageFile.c_str(), std::strerror(openError));
      return kExitFailure;
    case WriteResult::kFailed:
      return kExitFailure;
  }
  std::fputs("Done...\n", console.out);
  return kExitSuccess;
}

}  // namespace

int RunIronloom(const std::vector<std::string>& args, const Console& console,
                uint64_t containerSplitBytes) {
  // Called without arguments, the usage is printed and the run counts as a success.
  if (args.empty()) {
    PrintUsage(console.err);
    return kExitSuccess;
  }
  ParsedCommandLine parsed = ParseCommandLine(args, console);
  if (parsed.exitNow)
    return *parsed.exitNow;
  Options& o = parsed.options;
  // Both options together print the error but still return the success code.
  if (o.layoutFile && o.generatedLayout) {
    std::fputs(
        "ERROR: You cannot use -order and -ordercreate options together, you\n"
        "       can either have one or the other.\n",
        console.out);
    return kExitSuccess;
  }
  if (o.rootDirectory.empty() || o.imageFile.empty()) {
    std::fputs("You MUST provide a root directory and an image filename.\n", console.out);
    return kExitFailure;
  }
  if (o.optimisationCount > 1) {
    std::fputs("You can only select ONE optimization method.\n", console.out);
    return kExitFailure;
  }
  if (!CompressedOptionsAllowed(o, console))
    return kExitFailure;
  // Each helper prints its own message and returns empty on a bad value.
  const auto edgeBufferMiB = EdgeBufferMiB(o, console);
  if (!edgeBufferMiB)
    return kExitFailure;
  const auto level = CompressionLevel(o, console);
  if (!level)
    return kExitFailure;
  Compression compression;
  compression.wanted = IsCompressedOutput(o);
  compression.options.format = container::FormatFromExtension(o.imageFile);
  compression.options.level = *level;
  compression.options.split = o.split;
  compression.options.splitBytes = containerSplitBytes;
  // A trailing backslash is dropped, so "game\" becomes "game"; a lone "\" is kept.
  if (o.rootDirectory.size() > 1 && o.rootDirectory.back() == '\\')
    o.rootDirectory.pop_back();
  if (o.rootDirectory.size() >= PATH_MAX) {
    std::fprintf(console.out, "%s: Root directory path is too long !\n", o.rootDirectory.c_str());
    return kExitFailure;
  }
  // The output names are checked against the inputs before anything is read or written.
  const OutputGuard guard(o);
  if (!guard.OutputsAreSafe(console))
    return kExitFailure;
  return Build(o, *edgeBufferMiB, compression, guard, console);
}

}  // namespace ironloom
