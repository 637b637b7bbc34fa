/*
 * Decides which alarm or function key F2 to F9 becomes the pending command, and tracks which alarm
 * handlers are running. CHKALA takes the cached earliest slot `alarmnext` when it is due,
 * otherwise the key in the key record, then moves up to a higher due alarm while `idecmd` blocks
 * it. ALARMTICK refreshes `daysecs` and calls CHKALA once any alarm is due. ALARMHANDLERENTERED
 * and ALARMHANDLERSLEFT share `handlerdepth` to grey and restore a function-key button.
 */
#include "exec/alarms.h"

#include <algorithm>
#include <array>

#include "core/datetime.h"
#include "core/lexicon.h"
#include "core/runwords.h"
#include "core/stores.h"
#include "core/symbols.h"

namespace exec {

namespace {

// Scan codes of the function keys F2 and F9.
constexpr std::uint8_t scanf2 = 0x3C;
constexpr std::uint8_t scanf9 = 0x43;

bool due(std::int32_t slot) { return daysecs >= alarmtime(slot); }

// Whether the pending command lets alarm c through.
bool passes(std::int32_t c) { return core::idecmd > -6 && core::idecmd > -c; }

// The call depth of each alarm's running handler, slots 2 to 9; 0 none.
std::array<std::int32_t, 10> handlerdepth{};

void markkey(std::int32_t key) {
  if (core::menutoolonoff != nullptr) core::menutoolonoff("Fn", key);
}

}  // namespace

void CHKALA(const std::int32_t& /*ignored*/) {
  if (alarmnext < 2) {
    alarmnext = 2;
    // The <= lets ties go to the higher slot, so with no alarm armed the cache ends at 9.
    for (std::int32_t s = 2; s <= 9; ++s)
      if (alarmtime(s) <= alarmtime(alarmnext)) alarmnext = s;
  }

  std::int32_t c = 0;
  // A due alarm wins over a pressed key, and the key record is cleared only when the key is taken.
  if (due(alarmnext)) {
    c = alarmnext;
  } else if (core::keyrec[1] >= scanf2 && core::keyrec[1] <= scanf9) {
    // Maps the scan code to the alarm number: F2's 0x3C gives 2, F9's 0x43 gives 9.
    c = core::keyrec[1] - 0x3A;
    core::keyrec.fill(0);
  }

  // A blocked alarm gives way to a due one of a higher number.
  while (c != 0 && !passes(c)) {
    std::int32_t higher = 0;
    // Searching from 9 down takes the highest due alarm. For example, with `idecmd` -4, a blocked
    // 3 gives way to a due 7, since -4 > -7.
    for (std::int32_t s = 9; s > c; --s) {
      if (due(s)) {
        higher = s;
        break;
      }
    }
    c = higher;
  }

  if (c != 0) {
    alarmsavedcmd = core::idecmd;
    core::idecmd = c;
    alarmtime(c) = alarmunset;
    // The 1 is this alarm's own unless something else put it there first.
    alarmmark = core::keyrec[1] != 1 || alarmmark != 0 ? c : 0;
  }
  if (core::idecmd > 0) core::keyrec[1] = 1;
}

void CLRALA(const std::int32_t& mode) {
  if ((mode & 1) != 0) {
    // A pending -14 survives the clearing.
    if (core::idecmd != -14) core::idecmd = -1;
    alarmnext = 2;
    for (std::int32_t s = 2; s <= 9; ++s) alarmtime(s) = alarmunset;
    markkey(0);
    handlerdepth.fill(0);
    alarmsavedcmd = -1;
    alarmmark = 0;
    alarmrunmode =
        static_cast<std::int16_t>(0xFF00 | (core::xeqmode & 0xFF & ~core::runmode::running));
  }
  if ((mode & 2) != 0) {
    for (std::int32_t i = 1; i <= core::nsym; ++i)
      if (core::NAMTYP(i, 4) > 0) core::SETI2EQUZ(3, i, alarmrunmode);
  }
}

void ALARMHANDLERENTERED(std::int32_t k, std::int32_t depth) {
  if (k < 2 || k > 9) return;
  // At least 1, because 0 means no handler is running.
  handlerdepth[static_cast<std::size_t>(k)] = std::max(depth, 1);
  markkey(-k);
}

void ALARMHANDLERSLEFT(std::int32_t depth) {
  for (std::int32_t k = 2; k <= 9; ++k) {
    std::int32_t& d = handlerdepth[static_cast<std::size_t>(k)];
    // Only handlers entered deeper than `depth` have left; those at or below it are still running.
    if (d == 0 || d <= depth) continue;
    d = 0;
    markkey(k);
  }
}

float earliestalarm() {
  float t = alarmunset;
  for (std::int32_t s = 2; s <= 9; ++s) t = std::min(t, alarmtime(s));
  return t;
}

bool ALARMTICK() {
  core::SECONDSOFDAY(daysecs);
  const float due = earliestalarm();
  if (due >= alarmunset || daysecs < due) return false;
  // With `alarmnext` negative the input step fires the alarm, but the tick still reports it due.
  if (alarmnext >= 0) {
    const std::int32_t fromtick = 1;
    CHKALA(fromtick);
  }
  return true;
}

void reset_alarms() {
  alarmtime.assign(9, alarmunset);
  handlerdepth.fill(0);
  alarmnext = 2;
  daysecs = 0.0F;
  alarmsavedcmd = -1;
  alarmrunmode = 0;
  alarmmark = 0;
}

}  // namespace exec
