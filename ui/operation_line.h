#pragma once
// The line that tells how an operation of the list ended, for the plain view and the run
// log: its item as the window shows it, then its figures
// ("Anagrafica Clienti e Fornitori: 120 records, 100 added, 20 changed").
#include <string>

#include "ui/view.h"
#include "ui/window_spec.h"

namespace ui {

// The figures alone: "120 records, 100 added, 20 changed".
std::string FiguresText(const OperationFigures& figures);

std::string OperationLine(const WindowSpec& spec, int k, const OperationFigures& figures);

}  // namespace ui
