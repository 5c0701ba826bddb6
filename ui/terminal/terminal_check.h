#pragma once
// Whether the terminal that standard output goes to can show the full-screen view: TERM
// must name a terminal that the terminal database knows and that can place the cursor.
// TERM unset, "dumb", or a name the database does not know: the plain view serves instead
// (the full-screen view would draw garbage there, or fail to start).

namespace ui {

bool TerminalCanDrawWindow();

}  // namespace ui
