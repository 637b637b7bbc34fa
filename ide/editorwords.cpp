/*
 * Puts the editor's own words back to their start values; the `core::edvars` fields keep theirs.
 */
#include "ide/editorwords.h"

namespace ide {

void reset_editorwords() {
  edrows = edcol = 0;
  edlinechg = false;
  edcmd = edselfrom = edselto = edselcol1 = edselcol2 = 0;
  edfullpaint = edcentre = false;
  edfindtext.blank();
  // `edcompiling` refers to core's `edcompileonly`, so this zeroes that core word too.
  edcompiling = edmousehold = edselfchg = 0;
  edescape = edunhandled = edhanded = false;
  edlinetail.clear();
}

}  // namespace ide
