// SPDX-License-Identifier: MIT
#pragma once
// Waiting for a game list session to finish its title chain.
#include <QEventLoop>
#include <QTimer>

#include "gui/gamelist/GameListSession.h"

namespace tolvar::testing {

// False when the session still runs after a generous guard time.
inline bool WaitUntilIdle(gamelist::GameListSession& session) {
  if (!session.Busy())
    return true;
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&session, &gamelist::GameListSession::busyChanged, &loop, [&loop](bool busy) {
    if (!busy)
      loop.quit();
  });
  guard.start(60000);
  loop.exec();
  return !session.Busy();
}

}  // namespace tolvar::testing
