// SPDX-License-Identifier: MIT
#pragma once
// What the desktop benchmarks share: WORKDIR [--entries N] [--rounds R] on
// the command line, a configuration file with nothing set, and one line of
// median, fastest and slowest per step.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct BenchArguments {
  std::filesystem::path work;
  uint32_t entries = 100000;
  int rounds = 5;
};

// Nothing (the usage printed) when the command line is not understood.
inline std::optional<BenchArguments> ReadBenchArguments(int argc, char** argv, const char* usage,
                                                        int defaultRounds) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs(usage, stderr);
    return std::nullopt;
  }
  BenchArguments args;
  args.work = std::filesystem::absolute(argv[1]);
  args.rounds = defaultRounds;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--entries") {
      args.entries = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (option == "--rounds") {
      args.rounds = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fputs(usage, stderr);
      return std::nullopt;
    }
  }
  std::filesystem::create_directories(args.work);
  return args;
}

// The program's configuration with empty sections; `preferences` and `forms`
// are added inside theirs.
inline void WriteConfiguration(const std::filesystem::path& file, const char* preferences = "",
                               const char* forms = "") {
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tolvargui ver=\"1.2.0\">"
      << "<preferences>" << preferences << "<popupmessages/><patches/></preferences>"
      << "<folders/><layoutmru/><ftp/><forms><frmmain/><frmlog/>" << forms
      << "</forms></tolvargui>\r\n";
}

// One row of bench/run_all.sh's table (bench/lib/bench_table.py), appended
// to the file TOLVAR_BENCH_TABLE names; nothing without it.
inline void TableRow(const std::string& work, const std::string& ours, double oursSeconds,
                     const std::string& limit, double limitSeconds, size_t rounds) {
  const char* table = std::getenv("TOLVAR_BENCH_TABLE");
  if (table == nullptr || *table == '\0')
    return;
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1)
      load = 0;
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen(table, "a")) {
    std::fprintf(f, "%s\t%s\t%.3f s\t%s\t%.3f s\t%.2fx\t%zu\t%.1f\n", work.c_str(), ours.c_str(),
                 oursSeconds, limit.c_str(), limitSeconds, oursSeconds / limitSeconds, rounds,
                 load);
    std::fclose(f);
  }
}

inline double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

inline void Report(const char* name, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-26s median %.3f s   fastest %.3f s   slowest %.3f s   (%zu rounds)\n", name,
              t[t.size() / 2], t.front(), t.back(), t.size());
}

// Report, and a table row against a time the step must stay under.
inline void Report(const char* work, const char* name, const std::vector<double>& t,
                   double limitSeconds) {
  Report(name, t);
  TableRow(work, name, Median(t), "limit", limitSeconds, t.size());
}

}  // namespace bench
