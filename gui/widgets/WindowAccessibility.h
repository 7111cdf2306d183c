// SPDX-License-Identifier: MIT
#pragma once
// Tool windows built on a plain QWidget read to assistive technology as a
// bare client area ("filler"); this makes every top-level window of the
// program read as a window, with its title as its name.
namespace tolvar {

// Once per process, before the first window is shown; later calls do nothing.
void InstallWindowAccessibility();

}  // namespace tolvar
