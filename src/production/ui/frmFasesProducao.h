#pragma once
#include "production/clsPostoRecolha.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
namespace db { class Connection; }

// The production terminal's way to a phase's stock document: the phases that allow movements
// (order confirmed or in production, phase scheduled or in production), and for the chosen one
// "Consumos" (the exit of consumed material) or "Produção" (the entry of produced material) on
// the production-document screen. Works on its own connection unless one is given.
class frmFasesProducao : public QDialog {
    Q_OBJECT
public:
    explicit frmFasesProducao(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmFasesProducao() override;

    void CarregaLista();
    // Opens the document screen for the current row in direction 0 (exit) or 1 (entry).
    void AbreDocumento(short tipoMovimento);

    QTableWidget* Lista = nullptr;
    QPushButton* btConsumos = nullptr;
    QPushButton* btProducao = nullptr;
    QPushButton* btFechar = nullptr;
    clsPostoRecolha PostoRecolha;

private:
    std::unique_ptr<db::Connection> propria_;
    db::Connection* cn_ = nullptr;
};
