#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QWidget;
namespace db { class Connection; }

namespace widgets {

class GrelhaDV;
class cls2004ViewGrelha;

// A screen's own grid under its shared saved views: the binder v works on grelha, a hidden
// copy of the grid, and combo, a hidden views box; the views of the screen code idForm (view
// user "CFG") are loaded once on cn, with the box's signals held, so that the caller builds
// the grid under what was loaded.
void AbreVistasOcultas(cls2004ViewGrelha& v, GrelhaDV* grelha, QComboBox* combo, db::Connection* cn, int idForm);

// A supervisor's fixed view of a screen's grid: " Configurar grelha" on the grid's columns with
// its "&Guardar" shown (Operacao 1), then, only when it was left with "&Guardar", " Gestão de
// Vistas" for the grid and its views box with the view user "CFG", the screen code and the view
// name fixed. Both are modal over pai. depoisColunas runs once the column dialog has closed,
// whichever way (a grid mirrored from a plain table takes the columns back there). Returns true
// when the view dialog was shown. Whether the user may do this is the caller's to decide.
bool ConfiguraVistaFixa(QWidget* pai, GrelhaDV* grelha, QComboBox* vistas, db::Connection* cn, int idForm,
                        const QString& nomeVista, const std::function<void()>& depoisColunas = {});

} // namespace widgets
