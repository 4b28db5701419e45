#pragma once
#include <QDialog>
#include <QVariantList>

class QPushButton;
class QTableWidget;

namespace db {
class Connection;
}

// The listings a supervisor may run, of every kind, opened through the listing launcher with
// the sale point's parameters ("Abrir isolada": grid and report listings in the standalone
// viewers); and a listing's definition written to a file or read back
// from one (checked whole before it replaces the stored one).
class frmListagens : public QDialog {
    Q_OBJECT
public:
    frmListagens(db::Connection& cn, const QVariantList& parametros, QWidget* parent = nullptr);

    // Fills the list with the listings the logged-in user may use; false when it cannot be read.
    bool Carregar();
    // The listing of the selected row (0 when none).
    qint32 NumeroSeleccionado() const;

    QTableWidget* Lista = nullptr;
    QPushButton *btAbrir = nullptr, *btIsolada = nullptr, *btExportar = nullptr, *btImportar = nullptr, *btFechar = nullptr;

private:
    void abrir(bool isolada);
    void exportar();
    void importar();

    db::Connection& cn_;
    QVariantList parametros_;
};
