// SPDX-License-Identifier: MIT
// libFuzzer target for the layout-file reader under both rule sets, the
// header pass and the layer facts. Traps when the builder's rules let
// through an entry they promise to refuse, or a limit is not kept.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "layoutfile/Header.h"
#include "layoutfile/LayerOrder.h"
#include "layoutfile/LayoutReader.h"
#include "layoutfile/Lines.h"

namespace {

// Traps instead of returning, so libFuzzer records the current input as a crash whenever any check
// below fails.
void Check(bool ok) {
  if (!ok)
    __builtin_trap();
}

// Entries are held to the builder rules only when the read reported no problems, so the entries of
// a rejected layout are never checked here.
void CheckBuilderEntries(const layoutfile::Layout& layout) {
  if (!layout.problems.empty())
    return;
  for (const layoutfile::Entry& e : layout.entries) {
    // Each accepted path must hold no NUL and no forward slash, must not be or contain a backslash
    // parent component, and a directory path longer than one character must not end in a
    // backslash, so a lone "\" still passes.
    Check(e.path.find('\0') == std::string::npos);
    Check(e.path.find('/') == std::string::npos);
    Check(e.path != "\\.." && e.path.find("\\..\\") == std::string::npos);
    Check(!e.IsDirectory() || e.path.size() <= 1 || e.path.back() != '\\');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same bytes are read under the builder rules of both syntaxes, and each read must keep
  // within its own problem limit.
  for (auto syntax : {layoutfile::Syntax::kNew, layoutfile::Syntax::kOld}) {
    const auto options = layoutfile::BuilderRules(syntax);
    const auto layout = layoutfile::ReadLayout(text, options);
    Check(layout.problems.size() <= options.maxProblems);
    CheckBuilderEntries(layout);
  }
  // Under the optimiser rules the entries' sectors feed the layer split, which must lie between 0
  // and the entry count, and the reverse layer-first order must give exactly one position per
  // entry.
  const auto optimised = layoutfile::ReadLayout(text, layoutfile::OptimiserRules());
  std::vector<int64_t> sectors;
  for (const auto& e : optimised.entries)
    sectors.push_back(e.sector);
  const size_t split = layoutfile::BuilderLayerSplit(sectors);
  Check(split <= sectors.size());
  Check(layoutfile::LayerFirstOrder(sectors.size(), split, layoutfile::Layer1Order::kReverse)
            .size() == sectors.size());

  // Under the desktop rules at most 25 problems are kept, and every entry has a path beginning
  // with a backslash and kind 'D' or 'F'.
  const auto desktop = layoutfile::ReadLayout(text, layoutfile::DesktopRules());
  Check(desktop.problems.size() <= 25);
  for (const auto& e : desktop.entries)
    Check(!e.path.empty() && e.path[0] == '\\' && (e.kind == 'D' || e.kind == 'F'));
  std::vector<int64_t> desktopSectors;
  for (const auto& e : desktop.entries)
    desktopSectors.push_back(e.sector);
  const auto facts = layoutfile::DesktopLayerFacts(desktopSectors);
  // A layer-1 index, when one is given, must name one of the desktop entries.
  Check(!facts.layer1Index || *facts.layer1Index < desktopSectors.size());
  // The header pass must produce one fact per line; CarriedHeaderLines is run only so that a crash
  // inside it shows.
  const auto header = layoutfile::ReadHeader(layoutfile::SplitLines(text));
  Check(header.lines.size() == header.facts.size());
  (void)layoutfile::CarriedHeaderLines(header.facts);
  return 0;
}
