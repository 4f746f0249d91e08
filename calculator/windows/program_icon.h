#pragma once
// The program's icon, the one its desktop entry shows, in every size the
// icon theme installs.

class QIcon;

namespace calculator {

QIcon programIcon();

} // namespace calculator
