#include "gui/layout/GameFolderWalk.h"

#include <algorithm>
#include <filesystem>

#include "gui/layout/LayoutText.h"
#include "platform/Cp1252.h"

namespace fs = std::filesystem;

namespace tolvar {
namespace {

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
  Walker(FolderWalk& walk, bool sizes) : walk_(walk), sizes_(sizes) {}

  void Walk(const fs::path& host, const QString& path, bool storable) {
    ancestors_.push_back(host);
    std::vector<Child> children = List(host);
    const QString prefix = path == u"\\" ? path : path + QLatin1Char('\\');
    for (const Child& c : children) {
      if (!c.directory)
        walk_.items.push_back({false, prefix + c.name, c.size, storable && c.storable});
    }
    for (const Child& c : children) {
      if (!c.directory || c.name.startsWith(u'.') || LinksBack(c.host))
        continue;
      const QString childPath = prefix + c.name;
      walk_.items.push_back({true, childPath, 0, storable && c.storable});
      Walk(c.host, childPath, storable && c.storable);
    }
    ancestors_.pop_back();
  }

 private:
  std::vector<Child> List(const fs::path& host) {
    std::vector<Child> children;
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    if (ec) {
      walk_.unreadable << QString::fromStdString(host.string());
      return children;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) {
        walk_.unreadable << QString::fromStdString(host.string());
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
      if (!c.directory && !it->is_regular_file(typeError))
        continue;  // sockets, devices, broken links: nothing a disc can hold
      if (!c.directory && sizes_) {
        const auto size = it->file_size(typeError);
        c.size = typeError ? 0 : static_cast<qint64>(size);
      }
      children.push_back(std::move(c));
    }
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      const int byKey = a.key.compare(b.key);
      return byKey != 0 ? byKey < 0 : a.name < b.name;
    });
    return children;
  }

  bool LinksBack(const fs::path& host) const {
    for (const fs::path& ancestor : ancestors_) {
      std::error_code ec;
      if (fs::equivalent(host, ancestor, ec))
        return true;
    }
    return false;
  }

  FolderWalk& walk_;
  const bool sizes_;
  std::vector<fs::path> ancestors_;
};

}  // namespace

FolderWalk WalkGameFolder(const QString& folder, bool sizes) {
  FolderWalk walk;
  Walker(walk, sizes).Walk(fs::path(folder.toStdString()), QStringLiteral("\\"), true);
  return walk;
}

}  // namespace tolvar
