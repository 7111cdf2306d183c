// SPDX-License-Identifier: MIT
#include "builder/CommandLine.h"

#include <strings.h>

#include "container/BlockCodec.h"
#include "container/ContainerWriter.h"
#include "tolvar/Version.h"
#include "xdvdfs/Placement.h"

namespace ironloom {

// Precedence does not follow command-line order: opt1 wins over opt2, which wins over optAuto, so
// "-opt2 -opt1" gives kOpt1.
OptimiseMethod Options::Method() const {
  if (opt1)
    return OptimiseMethod::kOpt1;
  if (opt2)
    return OptimiseMethod::kOpt2;
  if (optAuto)
    return OptimiseMethod::kAuto;
  return OptimiseMethod::kNone;
}

void PrintUsage(std::FILE* stream) {
  static const char kUsage[] =
      "\n"
      "Ironloom v2.01 beta\n"
      "\n"
      "USAGE: ironloom [Options] [Root Directory] [Image File]\n"
      "\n"
      "Options:\n"
      "-h\n"
      "   Displays this text.\n"
      "\n"
      "-pad\n"
      "   Will pad the image to 4.38Gb. (NTFS REQUIRED)\n"
      "\n"
      "-order [Filename]\n"
      "   Will use the file order layout specified in the text file.\n"
      "\n"
      "-ordercreate [Filename]\n"
      "   Will auto generate a file order layout file that can be manually\n"
      "   optimized later.\n"
      "\n"
      "-newlayoutformat\n"
      "   Specifies that your layout order file is in the new format.\n"
      "\n"
      "-opt1\n"
      "   Must be used in combination with -newlayoutformat. Optimizes the layout\n"
      "   order file further by assuming that files from layer 1 are less important\n"
      "   than files on layer 0 and therefore moves all layer 1 files to the start of\n"
      "   the disc where dvd read speed is slower than the outside of the disc.\n"
      "\n"
      "-opt2\n"
      "   Must be used in combination with -newlayoutformat. Optimizes the layout\n"
      "   order file further by assuming that files from layer 1 are less important\n"
      "   than files on layer 0 and therefore moves all layer 1 files to the start of\n"
      "   the disc but reverses their order in the interest of read speed gains over\n"
      "   seek times.\n"
      "\n"
      "NOTE: Comment lines in the layout file, which begin with a #, will be ignored.\n"
      "      Blank lines will also be ignored.\n"
      "\n"
      "Note: If you're creating an image on a FAT32 volume, be careful that the image\n"
      "size do not exceed 2Gb. No check is done.\n"
      "\n"
      "\n";
  static const char kAdditions[] =
      "-buffer [MB]\n"
      "   Must be used in combination with -pad. Ends the data that many MB (MiB)\n"
      "   before the end of the DVD area, leaving an outer edge buffer of zeros;\n"
      "   the image stays 4.38Gb.\n"
      "\n"
      "-split\n"
      "   Writes the image in parts of at most 4 GiB minus 2 KiB, named\n"
      "   <name>.1.iso, <name>.2.iso, ... for FAT32 and FATX drives.\n"
      "\n"
      "-level [N]\n"
      "   LZ4 HC level of a compressed image, 1 to 12 (default 7).\n"
      "\n"
      "An [Image File] ending in .cso or .cci is written compressed, as a CSO or\n"
      "CCI image of the same sectors; -pad cannot be used with it. With -split a\n"
      "CSO goes into <name>.1.cso and <name>.2.cso once it passes 0xFFBF6000\n"
      "bytes, a CCI into <name>.1.cci, <name>.2.cci, ... of at most 0xFF000000\n"
      "bytes of data each; a set that fits in one file keeps <name>.cso or\n"
      "<name>.cci.\n"
      "\n"
      "[Root Directory] can also be an XDVDFS image, a full disc dump, a CSO or\n"
      "CCI image (or the first part of its set) or a DVD device: its files are\n"
      "copied from the image. With -pad, -opt1 or -opt2\n"
      "(and no -order) the image's own disc order is kept; -ordercreate writes\n"
      "that order with each entry's size and start sector.\n"
      "\n"
      "--help\n"
      "   Displays this text on standard output.\n"
      "\n"
      "--version\n"
      "   Displays the version of ironloom.\n"
      "\n";
  // Both blocks go to the same stream, the base text first and then the additions.
  std::fputs(kUsage, stream);
  std::fputs(kAdditions, stream);
}

namespace {

// The value of an option made of at most `maxDigits` decimal digits.
std::optional<uint64_t> WholeNumber(const std::string& text, size_t maxDigits) {
  // The digit limit rules out overflow: 2 digits allow at most 99 and 9 digits at most 999999999,
  // both far below the uint64_t range. Empty text, as left by an option at the end of the line, is
  // refused.
  if (text.empty() || text.size() > maxDigits)
    return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    // No sign or whitespace is accepted, so "+7", "-5" and " 7" all fail.
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

bool IsCompressedOutput(const Options& o) {
  return container::FormatFromExtension(o.imageFile) != container::Format::kNone;
}

// The value is checked before the output type, so "-level 20" for an .iso gets the range message.
// Without -level the default is returned even for uncompressed output.
std::optional<int> CompressionLevel(const Options& o, const Console& console) {
  if (!o.level)
    return container::kDefaultLevel;
  // "07" is read as 7, but "007" is refused by the two-digit limit.
  const auto level = WholeNumber(*o.level, 2);
  if (!level || *level < container::kMinLevel || *level > container::kMaxLevel) {
    std::fprintf(console.out, "%s: -level needs a whole number from %d to %d.\n", o.level->c_str(),
                 container::kMinLevel, container::kMaxLevel);
    return std::nullopt;
  }
  if (!IsCompressedOutput(o)) {
    std::fputs("-level can only be used for a .cso or .cci image.\n", console.out);
    return std::nullopt;
  }
  return static_cast<int>(*level);
}

bool CompressedOptionsAllowed(const Options& o, const Console& console) {
  // Only -pad is refused; -split and -level are allowed for compressed output.
  if (IsCompressedOutput(o) && o.pad) {
    std::fprintf(console.out,
                 "%s: -pad cannot be used for a compressed image: its zeros would only be "
                 "compressed away.\n",
                 o.imageFile.c_str());
    return false;
  }
  return true;
}

std::optional<uint32_t> EdgeBufferMiB(const Options& o, const Console& console) {
  if (!o.edgeBuffer)
    return 0;
  // -buffer without -pad is refused before its value is examined, so even a malformed value gets
  // this message.
  if (!o.pad) {
    std::fputs("-buffer can only be used together with -pad.\n", console.out);
    return std::nullopt;
  }
  // Nine digits keep any accepted value below one billion; the range check against
  // kMaxEdgeBufferMiB then does the real limiting.
  const auto mib = WholeNumber(*o.edgeBuffer, 9);
  if (!mib || *mib > xdvdfs::kMaxEdgeBufferMiB) {
    std::fprintf(console.out, "%s: -buffer needs a whole number of MB from 0 to %u.\n",
                 o.edgeBuffer->c_str(), xdvdfs::kMaxEdgeBufferMiB);
    return std::nullopt;
  }
  return static_cast<uint32_t>(*mib);
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const Console& console) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;
  bool haveRoot = false;
  bool haveImage = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument counts as a positional parameter, so it can fill the root or image slot.
    if (a.empty() || a[0] != '-') {
      if (!haveRoot) {
        o.rootDirectory = a;
        haveRoot = true;
      } else if (!haveImage) {
        o.imageFile = a;
        haveImage = true;
      } else {
        std::fprintf(console.out, "%s: Ignoring extra parameter.\n", a.c_str());
      }
      continue;
    }
    const char* opt = a.c_str();
    // Option names are matched case-insensitively, so "-PAD" and "-Opt1" work.
    if (strcasecmp(opt, "-h") == 0 || strcasecmp(opt, "--help") == 0) {
      // -h keeps its usage on the error stream; --help output is asked for.
      const bool asked = strcasecmp(opt, "--help") == 0;
      PrintUsage(asked ? console.out : console.err);
      // Returning here stops parsing, so arguments after -h, --help or --version are neither read
      // nor reported.
      parsed.exitNow = kExitSuccess;
      return parsed;
    } else if (strcasecmp(opt, "--version") == 0) {
      std::fputs(tolvar::VersionLine("ironloom").c_str(), console.out);
      parsed.exitNow = kExitSuccess;
      return parsed;
    } else if (strcasecmp(opt, "-pad") == 0) {
      o.pad = true;
    } else if (strcasecmp(opt, "-order") == 0 || strcasecmp(opt, "-ordercreate") == 0) {
      // Without a value the option counts as not given.
      if (i + 1 < args.size()) {
        auto& target = strcasecmp(opt, "-order") == 0 ? o.layoutFile : o.generatedLayout;
        // The next argument is taken even if it starts with '-', so "-order -pad" reads "-pad" as
        // a file name. A repeated -order replaces the earlier value.
        target = args[++i];
      }
    } else if (strcasecmp(opt, "-split") == 0) {
      o.split = true;
    } else if (strcasecmp(opt, "-level") == 0) {
      // At the end of the line this stores an empty string rather than leaving the option unset,
      // so CompressionLevel reports it instead of quietly using the default.
      o.level = i + 1 < args.size() ? args[++i] : std::string();
    } else if (strcasecmp(opt, "-buffer") == 0) {
      o.edgeBuffer = i + 1 < args.size() ? args[++i] : std::string();
    } else if (strcasecmp(opt, "-newlayoutformat") == 0) {
      o.newLayoutFormat = true;
    } else if (strcasecmp(opt, "-optauto") == 0) {
      o.optAuto = true;
      // Counts every occurrence, so "-opt1 -opt1" counts 2 while only opt1 is set.
      ++o.optimisationCount;
    } else if (strcasecmp(opt, "-opt1") == 0) {
      o.opt1 = true;
      ++o.optimisationCount;
    } else if (strcasecmp(opt, "-opt2") == 0) {
      o.opt2 = true;
      ++o.optimisationCount;
    } else {
      // Parsing continues after an unknown option; nothing in the result marks it.
      std::fprintf(console.out, "%s: Unknown option.\n", a.c_str());
    }
  }
  // No option combinations are checked here; EdgeBufferMiB, CompressionLevel and
  // CompressedOptionsAllowed check them later.
  return parsed;
}

}  // namespace ironloom
