// SPDX-License-Identifier: MIT
#include "gui/layout/GameFolderWalk.h"

#include <algorithm>
#include <filesystem>

#include "gui/layout/LayoutText.h"
#include "platform/Cp1252.h"

namespace fs = std::filesystem;

namespace tolvar {
namespace {

// Walks a host folder depth first with std::filesystem and reports each file and subfolder to a
// FolderWalkSink as a FolderItem. Walker lists each folder once into sorted Child records, reports
// its files, then reports each subfolder followed by that subfolder's own walk. ancestors_ holds
// the host paths of the folders currently being walked, so a link back to one of them is skipped.
// The collecting overload wraps the sink version with a local sink that gathers items and
// unreadable folders.
struct Child {
  QString name;
  QString key;
  fs::path host;
  bool directory = false;
  bool storable = true;
  qint64 size = 0;
};

class Walker {
 public:
  Walker(FolderWalkSink& sink, bool sizes) : sink_(sink), sizes_(sizes) {}

  // False when the sink ended the walk.
  bool Walk(const fs::path& host, const QString& path, bool storable) {
    if (!sink_.EnterFolder(path))
      return false;
    ancestors_.push_back(host);
    std::vector<Child> children = List(host);
    // The top folder gets no extra separator: "\" plus "a" gives "\a", then "\a" plus "b" gives
    // "\a\b".
    const QString prefix = path == u"\\" ? path : path + QLatin1Char('\\');
    for (const Child& c : children) {
      if (!c.directory)
        sink_.Item({false, prefix + c.name, c.size, storable && c.storable});
    }
    for (const Child& c : children) {
      // Dot folders and folders equivalent to an ancestor are skipped without producing an item.
      if (!c.directory || c.name.startsWith(u'.') || LinksBack(c.host))
        continue;
      const QString childPath = prefix + c.name;
      sink_.Item({true, childPath, 0, storable && c.storable});
      if (!Walk(c.host, childPath, storable && c.storable))
        return false;
    }
    // Pops only on a normal return; when the sink ends the walk, the stack is simply abandoned.
    ancestors_.pop_back();
    return true;
  }

 private:
  std::vector<Child> List(const fs::path& host) {
    std::vector<Child> children;
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    // An unopenable folder is reported and the walk continues with no children for it.
    if (ec) {
      sink_.Unreadable(QString::fromStdString(host.string()));
      return children;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      // An error partway through stops this folder's listing but keeps the children already read.
      if (ec) {
        sink_.Unreadable(QString::fromStdString(host.string()));
        break;
      }
      Child c;
      const std::string name = it->path().filename().string();
      c.name = QString::fromStdString(name);
      c.key = LayoutKey(c.name);
      c.host = it->path();
      c.storable = Cp1252FromUtf8(name).has_value();
      std::error_code typeError;
      c.directory = it->is_directory(typeError);
      // Entries that are neither directories nor regular files produce no item.
      if (!c.directory && !it->is_regular_file(typeError))
        continue;  // sockets, devices, broken links: nothing a disc can hold
      if (!c.directory && sizes_) {
        const auto size = it->file_size(typeError);
        // A size that cannot be read counts as 0.
        c.size = typeError ? 0 : static_cast<qint64>(size);
      }
      children.push_back(std::move(c));
    }
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      // Sorted by LayoutKey, with the exact name as tie-break so the order is fixed.
      const int byKey = a.key.compare(b.key);
      return byKey != 0 ? byKey < 0 : a.name < b.name;
    });
    return children;
  }

  bool LinksBack(const fs::path& host) const {
    for (const fs::path& ancestor : ancestors_) {
      std::error_code ec;
      // An error from equivalent counts as not the same folder.
      if (fs::equivalent(host, ancestor, ec))
        return true;
    }
    return false;
  }

  FolderWalkSink& sink_;
  const bool sizes_;
  std::vector<fs::path> ancestors_;
};

}  // namespace

bool WalkGameFolder(const QString& folder, bool sizes, FolderWalkSink& sink) {
  return Walker(sink, sizes).Walk(fs::path(folder.toStdString()), QStringLiteral("\\"), true);
}

FolderWalk WalkGameFolder(const QString& folder, bool sizes) {
  class Collect : public FolderWalkSink {
   public:
    explicit Collect(FolderWalk& walk) : walk_(walk) {}
    void Item(const FolderItem& item) override { walk_.items.push_back(item); }
    void Unreadable(const QString& hostFolder) override { walk_.unreadable << hostFolder; }

   private:
    FolderWalk& walk_;
  };
  FolderWalk walk;
  Collect collect(walk);
  // Collect never ends the walk, since EnterFolder keeps its default, so the result can be
  // ignored.
  WalkGameFolder(folder, sizes, collect);
  return walk;
}

}  // namespace tolvar
