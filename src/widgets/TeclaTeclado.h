#pragma once

class QPushButton;
class QWidget;

namespace widgets {

// The "Teclado" key of a screen with text fields, for a till with a touch screen alone: it
// opens the program's on-screen keyboard on the field last in focus (a line field, or the
// current cell of an editable table; the screen's first field when none has been) and puts
// back what was typed. Password fields are left out. The key belongs to the screen.
QPushButton* TeclaTeclado(QWidget* ecra);

} // namespace widgets
