/*
 * Builds the tax-free panel on a fixed-size frame and turns its controls into plain values through
 * getter and setter pairs. The controls are the only state: each getter reads its widget and each
 * setter writes to it. The host sets AdoCn and calls ConfigInicial before using the values,
 * because the combo boxes start empty and the choice setters select by list position. The two
 * buttons only emit OnConfirmar and OnCancel, so closing the panel or storing its data is left to
 * whoever is connected.
 */
#include "pos/ui/dvTaxFree.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "pos/ClsTaxFree.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/ListaPaises.h"
#include "widgets/DVViewValor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using EcraTouch::coloca;

dvTaxFree::dvTaxFree(QWidget* parent) : QWidget(parent)
{
    frBase = coloca(new QFrame(this), 0, 0, 7800, 4200);
    frBase->setFrameShape(QFrame::Box);
    struct Linha {
        const char* rotulo;
        int y;
    };
    // Labels on the left, controls on the right, one row each.
    const Linha linhas[] = {{" Tipo Doc. Identificação", 150},  {" Nº Doc.:", 600}, {" País", 1050},
                            {" Residente", 1500},               {" NIF (se tiver residência em PT)", 1950},
                            {" Dt. Nasc.:", 2400},              {" Tipo de Transação", 2850},
                            {" Valor a devolver", 3300}};
    // Rows are 450 apart and 405 high, which leaves a gap of 45. The controls below repeat these y
    // values by hand, so moving a row means changing both places.
    for (const Linha& l : linhas) {
        auto* r = coloca(new QLabel(QString::fromUtf8(l.rotulo), frBase), 150, l.y, 3000, 405);
        r->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    }
    ListTipoDoc = coloca(new QComboBox(frBase), 3200, 150, 2400, 405);
    EcrNumDoc = coloca(new QLineEdit(frBase), 3200, 600, 4400, 405);
    // Index 0 is the document's country at y 1050 and index 1 the residence at y 1500, matching
    // the labels " País" and " Residente".
    for (int i = 0; i < 2; ++i) EcrCbPais[i] = coloca(new QComboBox(frBase), 3200, 1050 + i * 450, 4400, 405);
    ECrNIF = coloca(new QLineEdit(frBase), 3200, 1950, 2400, 405);
    EcrDtNasc = coloca(new QDateEdit(frBase), 3200, 2400, 2400, 405);
    EcrDtNasc->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EcrDtNasc->setCalendarPopup(true);
    ListTipoTrans = coloca(new QComboBox(frBase), 3200, 2850, 4400, 405);
    EcrValorDev = coloca(new widgets::DVViewValor(frBase), 3200, 3300, 2400, 405);
    btOk = coloca(new QPushButton(QStringLiteral("Confirmar"), frBase), 5700, 3300, 950, 750);
    btCancel = coloca(new QPushButton(QStringLiteral("Cancelar"), frBase), 6700, 3300, 950, 750);
    connect(btOk, &QPushButton::clicked, this, &dvTaxFree::OnConfirmar);
    connect(btCancel, &QPushButton::clicked, this, &dvTaxFree::OnCancel);
    connect(ListTipoTrans, &QComboBox::currentIndexChanged, this, &dvTaxFree::mudouTipoTransaccao);
    // The document's country is, until told otherwise, the country of residence.
    connect(EcrCbPais[0], &QComboBox::currentIndexChanged, this, [this] { setCodigoPais(1, codigoPais(0)); });
    mudouTipoTransaccao();
}

// The value is the position in the list filled by ConfigInicial: 0 passport, 1 other, and -1 while
// nothing is selected. Reordering that list changes the meaning of the number for the host.
qint16 dvTaxFree::IdentDocType() const { return qint16(ListTipoDoc->currentIndex()); }
void dvTaxFree::setIdentDocType(qint16 v) { ListTipoDoc->setCurrentIndex(v); }
QString dvTaxFree::IdentDocNumber() const { return EcrNumDoc->text(); }
void dvTaxFree::setIdentDocNumber(const QString& v) { EcrNumDoc->setText(v); }
QDate dvTaxFree::BirthDate() const { return EcrDtNasc->date(); }
// QDateEdit ignores an invalid date, so passing a null QDate leaves the previous date in place.
void dvTaxFree::setBirthDate(const QDate& v) { EcrDtNasc->setDate(v); }
// Also a list position: 0 VAT settlement, 1 deposit payment, 2 neither.
qint16 dvTaxFree::TransactionType() const { return qint16(ListTipoTrans->currentIndex()); }
void dvTaxFree::setTransactionType(qint16 v)
{
    ListTipoTrans->setCurrentIndex(v);
    // Called directly because the combo box emits no signal when the index stays the same.
    mudouTipoTransaccao();
}
double dvTaxFree::RefundableAmount() const { return EcrValorDev->valor(); }
void dvTaxFree::setRefundableAmount(double v) { EcrValorDev->setValor(v); }
QString dvTaxFree::TaxRegNumber() const { return ECrNIF->text(); }
void dvTaxFree::setTaxRegNumber(const QString& v) { ECrNIF->setText(v); }

void dvTaxFree::setBackColor(quint32 cor)
{
    EcraTouch::cores(this, cor, 0);
    EcraTouch::cores(frBase, cor, 0);
}

QString dvTaxFree::codigoPais(int i) const { return ListaPaises::Codigo(EcrCbPais[i]); }
// Selecting a new country at index 0 also overwrites index 1 through the connection made in the
// constructor. To load two different countries, set the document's country first and the residence
// after it.
void dvTaxFree::setCodigoPais(int i, const QString& codigo) { ListaPaises::SeleccionaCodigo(EcrCbPais[i], codigo); }

// The lists must be filled before ClearTaxFree runs, since it selects entries by position.
// Clearing each kind list first lets this be called again without doubling the entries.
void dvTaxFree::ConfigInicial()
{
    for (QComboBox* c : EcrCbPais) {
        // A missing connection becomes a refused result, so it is reported in the same way as a
        // failed load, once for each box. In the query, arg fills both %1 marks with the same code
        // expression.
        const platform::Resultado r =
            !AdoCn ? platform::Resultado::recusada(QStringLiteral("Sem ligação à base de dados."))
                   : ListaPaises::Carrega(*AdoCn,
                                          QStringLiteral(" SELECT * FROM (  SELECT %1 AS Codigo,  NomePais as Designacao, %1 AS Cod FROM paises ) AS X ORDER BY Designacao, Codigo")
                                              .arg(ListaPaises::ExpressaoCodigo(*AdoCn)),
                                          c);
        if (!r) DV2004RotinasBase::MostraInfo(r.paraRegisto(), QStringLiteral("Dorvamelix"));
    }
    ListTipoDoc->clear();
    ListTipoDoc->addItems({QStringLiteral("Passaporte"), QStringLiteral("Outro")});
    ListTipoTrans->clear();
    ListTipoTrans->addItems({QStringLiteral("Liquidação de IVA"), QStringLiteral("Pagamento de Caução"),
                             QStringLiteral("Sem Liqu. IVA ou Pag. Caução")});
    ClearTaxFree();
}

void dvTaxFree::ClearTaxFree()
{
    setBirthDate(ClsTaxFree::DataTrabalho());
    setRefundableAmount(0);
    EcrNumDoc->clear();
    ECrNIF->clear();
    setCodigoPais(0, QString());
    // Not redundant: if the document's country was already empty, its index does not change and no
    // signal clears a residence chosen separately.
    setCodigoPais(1, QString());
    ListTipoDoc->setCurrentIndex(0);
    ListTipoTrans->setCurrentIndex(1);
    mudouTipoTransaccao();
}

// The state is the same for each transaction type. Disabling the box stops typing only;
// setRefundableAmount can still write to it.
void dvTaxFree::mudouTipoTransaccao()
{
    // The amount returned is the VAT taken off the lines; the box only shows it.
    EcrValorDev->setEnabled(false);
    EcrValorDev->setValorBackColor(0x00C0C0C0);
}

void dvTaxFree::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Centres the fixed-size frame: a panel 1000 pixels wide with a 520 pixel frame puts it at x
    // 240. In a smaller panel the offset is negative and both edges are cut equally.
    frBase->move((width() - frBase->width()) / 2, (height() - frBase->height()) / 2);
}
