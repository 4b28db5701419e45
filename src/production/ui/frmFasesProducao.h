#pragma once
#include "production/clsPostoRecolha.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
namespace db { class Connection; }

// The production terminal's way to a phase's stock document: the phases of the open production
// orders with their states; for the chosen one "Consumos" (the exit of consumed material) or
// "Produção" (the entry of produced material) on the production-document screen, which refuses
// a phase without movements. A supervisor confirms a new order and schedules its phases here
// ("Confirmar Ordem", one unit), as the back office would. Works on its own connection unless
// one is given.
class frmFasesProducao : public QDialog {
    Q_OBJECT
public:
    explicit frmFasesProducao(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmFasesProducao() override;

    void CarregaLista();
    // Opens the document screen for the current row in direction 0 (exit) or 1 (entry).
    void AbreDocumento(short tipoMovimento);
    // Confirms the current row's new order (state 0) and schedules all its phases.
    bool ConfirmaOrdem();

    QTableWidget* Lista = nullptr;
    QPushButton* btConsumos = nullptr;
    QPushButton* btProducao = nullptr;
    QPushButton* btConfirmar = nullptr;
    QPushButton* btFechar = nullptr;
    clsPostoRecolha PostoRecolha;

private:
    std::unique_ptr<db::Connection> propria_;
    db::Connection* cn_ = nullptr;
};
