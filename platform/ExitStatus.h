// SPDX-License-Identifier: MIT
#pragma once
// Exit statuses of the console programs. Failure is -1, which the shell
// reads as 255: scripts and the desktop program's jobs test for it.

namespace tolvar {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = -1;

}  // namespace tolvar
