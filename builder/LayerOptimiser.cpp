// SPDX-License-Identifier: MIT
#include "builder/LayerOptimiser.h"

#include <cstdio>

#include "builder/LayoutFile.h"
#include "layoutfile/EntryLine.h"
#include "layoutfile/Header.h"
#include "layoutfile/LayerOrder.h"
#include "layoutfile/LayoutFileIO.h"
#include "layoutfile/Lines.h"

namespace ironloom {

// The result is header comments naming the method, then the layer 1 marker, then the entries in
// the order LayerFirstOrder gives. The layer 0 marker goes before the first layer 0 entry. Lines
// are joined with CR LF. Any method other than kOpt1 or kOpt2 gives empty text and no markers.
std::string OptimisedLayoutText(const std::vector<layoutfile::Entry>& entries, size_t layer1,
                                OptimiseMethod method) {
  std::vector<std::string> lines;
  if (method == OptimiseMethod::kOpt1) {
    lines = {
        "# OPTMIZATION TYPE : '-opt1' All layer 1 files were assumed less important than layer 0",
        "#                    files and placed nearest to the inside of the disc and kept in the",
        "#                    same sequential order."};
  } else if (method == OptimiseMethod::kOpt2) {
    lines = {
        "# OPTMIZATION TYPE : '-opt2' All layer 1 files were assumed less important than layer 0",
        "#                    files and placed nearest to the inside of the disc but their order "
        "was",
        "#                    reversed in the interest of CAV gains rather than seek times"};
  } else {
    return {};
  }
  layoutfile::AppendMarkerBlock(lines, layoutfile::kLayer1FilesStart);
  // kOpt1 keeps the layer 1 entries in file order, and kOpt2 asks for them reversed. Each element
  // of `order` is an index into `entries`.
  const auto order = layoutfile::LayerFirstOrder(entries.size(), layer1,
                                                 method == OptimiseMethod::kOpt1
                                                     ? layoutfile::Layer1Order::kNormal
                                                     : layoutfile::Layer1Order::kReverse);
  // `layer1` is the index of the first layer 1 entry, so entries from it to the end are layer 1.
  // With 10 entries and layer1 = 6, layer1Count is 4, and the layer 0 marker lands just before
  // order[4].
  const size_t layer1Count = entries.size() - layer1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == layer1Count)
      layoutfile::AppendMarkerBlock(lines, layoutfile::kLayer0FilesStart);
    const layoutfile::Entry& e = entries[order[i]];
    lines.push_back(layoutfile::EntryLine(e.kind, e.path, e.bytes, e.sector));
  }
  // If every index in `order` is a layer 1 one, the loop never meets i == layer1Count, so the
  // layer 0 marker is added at the end to keep both markers present.
  if (layer1Count == order.size())
    layoutfile::AppendMarkerBlock(lines, layoutfile::kLayer0FilesStart);
  return layoutfile::JoinCrLf(lines);
}

void PrintSingleLayerRefusal(const Console& console) {
  std::fputs(
      "ERROR: Single layer discs cannot be automatically optimized as\n"
      "       their layout is already presumed to be correct. You can\n"
      "       manually tweak their layout by directly editing the layout\n"
      "       file and running this program without any optimization flags.\n",
      console.out);
}

// The steps are: read the file, parse it with the optimiser's rules, and stop on any problem. Then
// take each entry's sector to find the layer split, refuse a single layer layout, stop for kAuto,
// and only then write.
std::string OptimiseLayout(const std::string& layoutPath, OptimiseMethod method,
                           const Console& console) {
  std::string input;
  std::string error;
  if (!layoutfile::ReadLayoutFile(layoutPath, input, error)) {
    std::fprintf(console.out, "ERROR: Couldnt open input layout file '%s'\n", layoutPath.c_str());
    return {};
  }
  // The name is formed before the checks because the kAuto message names it even though nothing is
  // written.
  const std::string outPath = layoutPath + "-Optimized";
  const layoutfile::Layout layout = layoutfile::ReadLayout(input, layoutfile::OptimiserRules());
  if (!layout.problems.empty()) {
    PrintLayoutProblems(layoutPath, layout, console);
    return {};
  }
  std::vector<int64_t> sectors;
  sectors.reserve(layout.entries.size());
  for (const layoutfile::Entry& e : layout.entries)
    sectors.push_back(e.sector);
  // A split equal to the entry count means no entry lies on layer 1.
  const size_t layer1 = layoutfile::BuilderLayerSplit(sectors);
  // Refusals come before the output is written, so an optimised layout an
  // earlier run left (perhaps tweaked by hand) stays as it was.
  if (layer1 == layout.entries.size()) {
    PrintSingleLayerRefusal(console);
    return {};
  }
  if (method == OptimiseMethod::kAuto) {
    // -optAuto rewrites nothing: there is no layout to build from, and the
    // run stops as reading an empty one would.
    std::fprintf(console.out, "%s: Error while opening / parsing order file !\n", outPath.c_str());
    return {};
  }
  if (!layoutfile::WriteLayoutFile(outPath, OptimisedLayoutText(layout.entries, layer1, method),
                                   error)) {
    // The error text comes from WriteLayoutFile and is shown beside the name.
    std::fprintf(console.out, "ERROR: Couldnt create optimized layout file '%s' (%s)\n",
                 outPath.c_str(), error.c_str());
    return {};
  }
  return outPath;
}

}  // namespace ironloom
