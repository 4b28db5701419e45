#pragma once
#include <memory>

class QComboBox;
class QWidget;
namespace db { class Connection; }
namespace widgets { class GrelhaDV; }

// The three view keys of the production screens (shown to supervisors): 0 the columns
// dialog, 1 the sort dialog, 2 the saved views of the screen code idForm. True when the
// grid's layout may have changed.
// A connection of a production screen's own to the company database, opened with the
// program's connection settings (check IsOpen).
std::unique_ptr<db::Connection> LigacaoProducao();
bool AbreVistaProducao(int tecla, QWidget* dono, widgets::GrelhaDV* grelha, QComboBox* vistas, db::Connection* cn, int idForm);
