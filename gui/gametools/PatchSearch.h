// SPDX-License-Identifier: MIT
#pragma once
// Finds where a list of patches applies in content read window by window,
// with the result ApplyPatches would give over the whole content held at
// once: each patch takes its first match in the content as the patches
// before it left it. A patch's match is taken only once no earlier patch can
// still match over it, so a window after the first begins where the
// earliest undecided patch may still match (Resume), never more than the
// sum of the find lengths before the window's end.
#include <QByteArray>

#include <cstdint>
#include <limits>
#include <vector>

#include "gui/gametools/PatchSet.h"

namespace tolvar {

struct PatchMatch {
  size_t patch = 0;  // index in the patch list
  qint64 offset = 0;
  QByteArray original;  // the content's bytes there before any patch
};

class PatchSearch {
 public:
  // patches must outlive the search.
  explicit PatchSearch(const std::vector<Patch>& patches);

  // The content from `start` (at most Resume(), at least the start of the
  // window before) to `start + size`; `last` when that is its end.
  void Feed(qint64 start, const char* data, qint64 size, bool last);
  // Where the next window must begin: no patch can match before it any more.
  qint64 Resume() const;
  // The bytes a window may have to repeat from the one before.
  qint64 MaxCarry() const { return m_carry; }

  // The matches in patch order; complete after the last window.
  std::vector<PatchMatch> Matches() const;

 private:
  static constexpr qint64 kNever = std::numeric_limits<qint64>::max();

  struct State {
    qint64 match = -1;  // offset once matched
    qint64 next = 0;    // first offset not yet searched; kNever when none is left
    QByteArray original;
  };
  // The first match of patch k in [from, to] of the window, or -1.
  qint64 Find(size_t k, const char* data, qint64 start, qint64 from, qint64 to) const;
  // Whether patch k's find bytes are at `at` in the content as the patches
  // before k left it.
  bool MatchesAt(size_t k, const char* data, qint64 start, qint64 at) const;
  // Whether [at, at + length) touches what a patch before k replaced.
  bool TouchesEarlierMatch(size_t k, qint64 at, qint64 length) const;

  const std::vector<Patch>& m_patches;
  std::vector<State> m_states;
  qint64 m_end = 0;  // end of the last window
  qint64 m_carry = 0;
};

}  // namespace tolvar
