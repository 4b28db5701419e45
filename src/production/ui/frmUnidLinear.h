#pragma once
#include "platform/Currency.h"

#include <QDialog>
#include <array>

class CampoValor;
class QLabel;
class QPushButton;
namespace db { class Connection; }
namespace widgets { class GrelhaDV; }

// The quantity of a line sold by linear units given as a number of elements times one to
// three measures of one element, with the product's recorded pieces (table ProdutoLinear) to
// copy measures from by a double click. The caller sets the inputs, runs it modally and reads
// bOk and the outputs; it hides itself on OK, Cancelar and Escape and is kept for the next use.
class frmUnidLinear : public QDialog {
    Q_OBJECT
public:
    explicit frmUnidLinear(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    qint32 ProdutoID = 0;
    QString ProdutoDesign, ProdutoCodigo;
    QString DescUnidade, DescUnidadeLinear, Titulo;
    short TipoUnidLinear = 1;
    bool bOk = false;
    double vQtElementos = 0;
    Currency DimensaoX, DimensaoY, DimensaoZ;
    double vQtTotal = 0;

    // Every showing: the inputs into the fields, the measures line laid out, the pieces listed.
    void Activa();
    void Ok();
    void Cancela();
    // Copies the measures of the piece in that row (0 top) when its first measure is above 0.
    void CopiaPeca(int linha);

    std::array<CampoValor*, 4> EcrValor{};
    std::array<QLabel*, 4> lblSP{};
    QLabel* lblUnidade = nullptr;
    QLabel* lblUnidadeLinear = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblMsg = nullptr;
    widgets::GrelhaDV* GridEX1 = nullptr;
    std::array<QPushButton*, 2> cmdBotao{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ajusta();
};
