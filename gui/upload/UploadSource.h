// SPDX-License-Identifier: MIT
#pragma once
// What an upload sends: the folders and files of a game folder on this
// computer, of an image (XDVDFS, CSO or CCI, one file or a split set, read
// where it lies, never extracted first) or of a layout file's entries taken
// from its game folder, in the order they go to the console.
//
// Everything is listed when the source is made, so the list, its sizes and
// any refusal are known before a byte is sent. An image passes the guarded
// walk of the image library: a damaged or hostile image (a loop, a name it
// cannot hold, data past its end, a damaged container) is refused whole,
// with the image library's own words.
#include <QString>

#include <memory>
#include <vector>

#include "gui/upload/UploadItem.h"
#include "platform/RangeCopy.h"

namespace tolvar::upload {

// The bytes of one file of a source, from offset 0 to the item's size.
class UploadReader : public tolvar::ByteSource {
 public:
  // Why the last read failed: a damaged block of a compressed image says
  // which, anything else gets the system's text.
  virtual QString Problem() const = 0;
};

class UploadSource {
 public:
  // Files and folders below `folder`, depth first: in each folder its files,
  // then each subfolder followed by its contents, names in the order the
  // build lists them (letter case ignored); folders whose name begins with
  // "." are left out, as the build leaves them. Null, with `error` set, when
  // the folder or one below it cannot be listed.
  static std::unique_ptr<UploadSource> FromFolder(const QString& folder, QString* error);
  // The whole tree of an image, files in the order their data lies on the
  // disc (a folder always before what it holds). Null, with `error` set, when
  // the image cannot be opened or mounted or its walk meets any problem.
  static std::unique_ptr<UploadSource> FromImage(const QString& image, QString* error);
  // The entries of a layout file, in its order, read from `gameFolder`; a
  // folder the layout leaves out but a listed path needs is added just
  // before it. Null, with `error` set, when the layout has problems or names
  // a file that is not a readable regular file in `gameFolder`.
  static std::unique_ptr<UploadSource> FromLayout(const QString& layout, const QString& gameFolder,
                                                  QString* error);

  virtual ~UploadSource();
  UploadSource(const UploadSource&) = delete;
  UploadSource& operator=(const UploadSource&) = delete;

  // Folders before their contents, files in the order they are sent. No
  // item stands for the top folder itself.
  const std::vector<UploadItem>& Items() const { return m_items; }
  qint64 TotalBytes() const { return m_totalBytes; }
  int FileCount() const { return m_fileCount; }
  // The game folder, layout or image the items come from, as given.
  const QString& Location() const { return m_location; }

  // Where item `index` comes from, for messages: a local file path, or the
  // image path and the file's path inside it.
  virtual QString Origin(int index) const = 0;
  // A reader of file item `index`; it needs this source to live. Null, with
  // `error` set (naming the file and the cause), when it cannot be opened.
  virtual std::unique_ptr<UploadReader> Open(int index, QString* error) const = 0;

 protected:
  explicit UploadSource(const QString& location) : m_location(location) {}
  void Add(const UploadItem& item);

 private:
  QString m_location;
  std::vector<UploadItem> m_items;
  qint64 m_totalBytes = 0;
  int m_fileCount = 0;
};

}  // namespace tolvar::upload
