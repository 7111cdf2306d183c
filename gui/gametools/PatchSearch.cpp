// SPDX-License-Identifier: MIT
#include "gui/gametools/PatchSearch.h"

#include <algorithm>
#include <string_view>

namespace tolvar {

// m_carry is the sum of every find length; finds of 4 and 6 bytes give 10.
PatchSearch::PatchSearch(const std::vector<Patch>& patches)
    : m_patches(patches), m_states(patches.size()) {
  for (const Patch& patch : patches)
    m_carry += patch.find.size();
}

void PatchSearch::Feed(qint64 start, const char* data, qint64 size, bool last) {
  m_end = start + size;
  // A match may not reach where an earlier, undecided patch may still
  // match: that patch would change the bytes under it.
  qint64 limit = kNever;
  // Patches are walked in list order, and limit holds the earliest offset an undecided earlier
  // patch may still match from, so each later patch only takes matches ending before it.
  for (size_t k = 0; k < m_patches.size(); ++k) {
    State& state = m_states[k];
    const qint64 length = m_patches[k].find.size();
    // Skipped: already matched, or nothing left to search.
    if (state.match >= 0 || state.next == kNever)
      continue;
    // An empty find never matches.
    if (length == 0) {
      state.next = kNever;
      continue;
    }
    // to is the last start where the find still fits: window end 100 and length 4 give 96; with
    // limit 90, on a window that is not the last, 86.
    qint64 to = m_end - length;
    if (!last && limit != kNever)
      to = std::min(to, limit - length);
    const qint64 from = std::max(state.next, start);
    const qint64 at = from <= to ? Find(k, data, start, from, to) : -1;
    if (at >= 0) {
      state.match = at;
      state.original = QByteArray(data + (at - start), length);
      continue;
    }
    // On the last window a miss is final.
    if (last) {
      state.next = kNever;
      continue;
    }
    // next only moves forward, since a window may repeat bytes searched before.
    state.next = std::max(state.next, to + 1);
    limit = std::min(limit, state.next);
  }
}

qint64 PatchSearch::Resume() const {
  // With no undecided patch the next window starts at the end of this one.
  qint64 resume = m_end;
  for (const State& state : m_states) {
    if (state.match < 0 && state.next != kNever)
      resume = std::min(resume, state.next);
  }
  return resume;
}

std::vector<PatchMatch> PatchSearch::Matches() const {
  std::vector<PatchMatch> matches;
  for (size_t k = 0; k < m_states.size(); ++k) {
    if (m_states[k].match >= 0)
      matches.push_back({k, m_states[k].match, m_states[k].original});
  }
  return matches;
}

// Two passes: first the content's own bytes where no earlier match lies; then the starts
// overlapping an earlier match, checked against the rewritten bytes. The second looks only before
// the first's result, so the earliest start wins.
qint64 PatchSearch::Find(size_t k, const char* data, qint64 start, qint64 from, qint64 to) const {
  const QByteArray& find = m_patches[k].find;
  const qint64 length = find.size();
  // The view ends where the find starting at `to` ends.
  const std::string_view window(data, size_t(to + length - start));
  const std::string_view needle(find.constData(), size_t(length));
  qint64 best = -1;
  // The content's own bytes, where no earlier patch changed them.
  for (qint64 at = from; at <= to; ++at) {
    const size_t found = window.find(needle, size_t(at - start));
    if (found == std::string_view::npos)
      break;
    // A start that touches an earlier match is passed over by the loop's ++at, and the search goes
    // on from the next byte.
    at = start + qint64(found);
    if (!TouchesEarlierMatch(k, at, length)) {
      best = at;
      break;
    }
  }
  // Over and beside the bytes earlier patches wrote.
  for (size_t j = 0; j < k; ++j) {
    const qint64 match = m_states[j].match;
    if (match < 0)
      continue;
    // The starts whose find overlaps match j: match at 50, its find 4 bytes, this find 3 bytes
    // gives 48 to 53, clamped to [from, to].
    const qint64 lo = std::max(from, match - length + 1);
    qint64 hi = std::min(to, match + m_patches[j].find.size() - 1);
    if (best >= 0)
      hi = std::min(hi, best - 1);
    for (qint64 at = lo; at <= hi; ++at) {
      if (MatchesAt(k, data, start, at)) {
        best = at;
        break;
      }
    }
  }
  return best;
}

bool PatchSearch::MatchesAt(size_t k, const char* data, qint64 start, qint64 at) const {
  const QByteArray& find = m_patches[k].find;
  for (qint64 i = 0; i < find.size(); ++i) {
    const qint64 offset = at + i;
    char byte = data[offset - start];
    // Later patches write over earlier ones.
    for (size_t j = 0; j < k; ++j) {
      const qint64 match = m_states[j].match;
      // Patches are applied in order, so when several earlier matches cover this offset, the last
      // of them decides the byte.
      if (match >= 0 && offset >= match && offset < match + m_patches[j].replace.size())
        byte = m_patches[j].replace[offset - match];
    }
    if (byte != find[i])
      return false;
  }
  return true;
}

bool PatchSearch::TouchesEarlierMatch(size_t k, qint64 at, qint64 length) const {
  for (size_t j = 0; j < k; ++j) {
    const qint64 match = m_states[j].match;
    // The two half-open ranges overlap.
    if (match >= 0 && match < at + length && at < match + m_patches[j].find.size())
      return true;
  }
  return false;
}

}  // namespace tolvar
