#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QTimer;
namespace db { class Connection; }
namespace widgets { class BtnEnh; class GrelhaDV; }

// "RESUMOS DE CAIXA": the sessions of the station's till started within a period of days
// (from DiasSessao days ago to today when it opens), in a read-only grid with saved views,
// and the summary of one of them printed again. Reads on the connection it is given; writes
// nothing. UI thread only.
class frmListaSessao : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290100;

    frmListaSessao(db::Connection* cn, QWidget* parent = nullptr);

    QDate PrimeiroDia, UltimoDia;
    // The summary prints: the till's movement print and the text-mode listing (the
    // program's own unless a test replaces them).
    std::function<void(const QString&, qint32, const QString&, const QString&)> Imprime;
    std::function<void(const QString&, const QString&, qint32, const QDate&)> ImprimeListagem;

    void InicializaGrelha(bool aplicarVista);
    void Actualizar() { InicializaGrelha(false); }
    void EscolhePeriodo();
    void ImprimeResumoSessao();
    QString ValorColuna(const QString& campo) const;

    QLabel* lblTitulo;
    QComboBox* cbViews;
    std::array<widgets::BtnEnh*, 4> btVistas{};
    widgets::GrelhaDV* GridDados;
    std::array<widgets::BtnEnh*, 7> Botao{};
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ArrumaForm();
    void escolheVista();

    db::Connection* cn_;
    widgets::cls2004ViewGrelha vistas_;
};
