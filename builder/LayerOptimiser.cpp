#include "builder/LayerOptimiser.h"

#include <cstdio>
#include <memory>

#include "builder/LayoutFile.h"
#include "builder/LayoutLines.h"
#include "xdvdfs/Constants.h"

namespace ironloom {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += kLineEnd;
}

void AppendItem(std::string& text, const LayoutItem& item) {
  AppendLine(text, std::string(1, item.kind) + "," + item.path + "," + std::to_string(item.bytes) +
                       "," + std::to_string(item.sector));
}

void AppendMarker(std::string& text, const char* marker) {
  AppendLine(text, "#");
  AppendLine(text, marker);
  AppendLine(text, "#");
}

}  // namespace

size_t Layer1Start(const std::vector<LayoutItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].sector > static_cast<int32_t>(xdvdfs::kLayer1Start - 1))
      return i;
  }
  return items.size();
}

std::string OptimisedLayoutText(const std::vector<LayoutItem>& items, size_t layer1,
                                OptimiseMethod method) {
  std::string text;
  if (method == OptimiseMethod::kOpt1) {
    AppendLine(
        text,
        "# OPTMIZATION TYPE : '-opt1' All layer 1 files were assumed less important than layer 0");
    AppendLine(
        text,
        "#                    files and placed nearest to the inside of the disc and kept in the");
    AppendLine(text, "#                    same sequential order.");
  } else if (method == OptimiseMethod::kOpt2) {
    AppendLine(
        text,
        "# OPTMIZATION TYPE : '-opt2' All layer 1 files were assumed less important than layer 0");
    AppendLine(text,
               "#                    files and placed nearest to the inside of the disc but their "
               "order was");
    AppendLine(text,
               "#                    reversed in the interest of CAV gains rather than seek times");
  } else {
    return text;
  }
  AppendMarker(text, "# <<<<< LAYER 1 FILES START HERE >>>>>");
  if (method == OptimiseMethod::kOpt1) {
    for (size_t i = layer1; i < items.size(); ++i)
      AppendItem(text, items[i]);
  } else {
    for (size_t i = items.size(); i > layer1; --i)
      AppendItem(text, items[i - 1]);
  }
  AppendMarker(text, "# <<<<< LAYER 0 FILES START HERE >>>>>");
  for (size_t i = 0; i < layer1; ++i)
    AppendItem(text, items[i]);
  return text;
}

std::string OptimiseLayout(const std::string& layoutPath, OptimiseMethod method,
                           const Console& console) {
  FilePtr in(std::fopen(layoutPath.c_str(), "rb"));
  if (!in) {
    std::fprintf(console.out, "ERROR: Couldnt open input layout file '%s'\n", layoutPath.c_str());
    return {};
  }
  const std::string outPath = layoutPath + "-Optimized";
  FilePtr out(std::fopen(outPath.c_str(), "wb"));
  if (!out) {
    std::fprintf(console.out, "ERROR: Couldnt open input layout file '%s'\n", layoutPath.c_str());
    return {};
  }
  std::vector<LayoutItem> items;
  LineReader reader(in.get());
  std::string_view line;
  while (reader.Next(line)) {
    if (line.empty() || IsSkippedLine(line))
      continue;
    line = StripLineEnd(line);
    items.push_back(
        {line[0], std::string(PathField(line)), NumberField(line, 2), NumberField(line, 3)});
  }
  const size_t layer1 = Layer1Start(items);
  if (layer1 == items.size()) {
    std::fputs(
        "ERROR: Single layer discs cannot be automatically optimized as\n"
        "       their layout is already presumed to be correct. You can\n"
        "       manually tweak their layout by directly editing the layout\n"
        "       file and running this program without any optimization flags.\n",
        console.out);
    return {};
  }
  const std::string text = OptimisedLayoutText(items, layer1, method);
  if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() ||
      std::fflush(out.get()) != 0) {
    std::fprintf(console.out, "ERROR: Failed to write optimized layout file '%s'\n",
                 outPath.c_str());
    return {};
  }
  return outPath;
}

}  // namespace ironloom
