#pragma once
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class QLayout;
class QPushButton;
class QTableWidget;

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

// A touch list of a production screen: one row a record, whole rows chosen, nothing edited;
// the columns from the visiveis-th on are hidden keys.
QTableWidget* NovaListaProducao(QWidget* dono, const QStringList& titulos, int visiveis);
// Refills the list from sql on cn (the columns in the list's order); the row chosen before
// stays chosen (found by its column `chave`, the last unless given), else the first. A failed
// read is told under titulo and leaves the list empty.
void EncheListaProducao(QTableWidget* lista, db::Connection* cn, const QString& sql, const std::vector<const char*>& colunas,
                        const QString& titulo, int chave = -1);
// The screen's row of touch keys under its list.
void PoeListaEBotoes(QWidget* dono, QTableWidget* lista, std::initializer_list<QPushButton*> botoes);
