#pragma once
// The check a layout file passes before anything of it is loaded: every line
// is a comment or a well-formed entry line, and there is a directory.
#include <QStringList>

namespace tolvar {

class LogModel;

// Logs each error as its catalogue text and the line ("LINE:" number "> "
// text), stopping after 25 errors; then error 33 when no directory line was
// seen. Returns the number of errors.
int CheckLayoutLines(const QStringList& lines, LogModel& log);

}  // namespace tolvar
