#pragma once

#include <QString>

class ClientDataSet;

// The consistency rules of an expense item's analysis settings (which
// whole-farm groups and which enterprise columns the item is analysed in),
// checked on the current row of an expense list.
namespace ExpenseAnalysisRules {

// True when the row keeps every rule. Without repair the first rule broken
// answers False with its message in *warning. With repair every broken rule
// that has a repair is mended (the row is edited and posted) and the rules
// are run again until a pass leaves the row unchanged, because a later
// repair can break an earlier rule again; the answer is then that of a check
// of the mended row, so True always means the row keeps every rule. A
// broken rule without a repair answers False with its message at once.
// Codes that are never analysed, and rows the user may not change, answer
// True at once.
bool check(ClientDataSet &expense, bool repair, QString *warning);

} // namespace ExpenseAnalysisRules
