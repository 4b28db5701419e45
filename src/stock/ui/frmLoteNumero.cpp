#include "stock/ui/frmLoteNumero.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "stock/clsProduto.h"
#include "users/cls2004UserFact.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A return date the operator has not given: the field shows blank at its minimum.
const QDate kSemData(1900, 1, 1);

QPushButton* botaoTactil(const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setMinimumSize(150, 56);
    return b;
}
} // namespace

frmLoteNumero::frmLoteNumero(clsProduto& dono, QWidget* pai) : QDialog(pai), dono_(dono)
{
    setWindowTitle(QStringLiteral("Nº da edição"));
    setModal(true);
    QFont f = font();
    f.setPointSize(14);
    setFont(f);
    periodo_.tipo = dono.LoteFreqTipo();
    periodo_.freq = dono.LoteFreq();
    periodo_.opcoes = dono.LoteFreqOpcoes();
    periodo_.tam = dono.LoteFreqTam();
    periodo_.seq = dono.LoteFreqSeq();
    periodo_.dev = dono.LoteFreqDev();

    barra_ = new QToolBar(this);
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra_->addAction(QStringLiteral("Registar Novo Lote/Edição"), this, &frmLoteNumero::ConfirmaLote)->setObjectName(QStringLiteral("NOVO"));
    barra_->addAction(QStringLiteral("Seleccionar Lote/Edição"), this, &frmLoteNumero::ConfirmaLote)->setObjectName(QStringLiteral("SELECCIONAR"));
    barra_->addAction(QStringLiteral("Sair"), this, &QDialog::reject)->setObjectName(QStringLiteral("SAIR"));
    barra_->addAction(QStringLiteral("Ajuda"))->setObjectName(QStringLiteral("HELP"));

    produto_ = new QLabel(dono.Designacao, this);
    QFont grande = f;
    grande.setPointSize(18);
    grande.setBold(true);
    produto_->setFont(grande);
    codigo_ = new QLineEdit(this);
    codigo_->setMinimumHeight(48);
    numero_ = new QSpinBox(this);
    numero_->setRange(0, 999999);
    numero_->setMinimumHeight(48);
    data_ = new QDateEdit(this);
    data_->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    data_->setCalendarPopup(true);
    data_->setMinimumHeight(48);
    combo_ = new QComboBox(this);
    combo_->setMinimumHeight(48);
    auto* sel = botaoTactil(QStringLiteral("Mostrar"), this);
    frDev_ = new QGroupBox(QStringLiteral(" Dt.Devolução "), this);
    dtDev_ = new QDateEdit(frDev_);
    dtDev_->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtDev_->setMinimumDate(kSemData);
    dtDev_->setSpecialValueText(QStringLiteral(" "));
    dtDev_->setCalendarPopup(true);
    dtDev_->setMinimumHeight(48);
    semanas_ = new QSpinBox(frDev_);
    semanas_->setRange(0, 53);
    semanas_->setMinimumHeight(48);
    auto* dev = new QHBoxLayout(frDev_);
    dev->addWidget(dtDev_);
    dev->addWidget(new QLabel(QStringLiteral("Semana"), frDev_));
    dev->addWidget(semanas_);

    auto* grelha = new QGridLayout;
    grelha->addWidget(produto_, 0, 0, 1, 4);
    grelha->addWidget(new QLabel(QStringLiteral(" Nº Lote/Edição :"), this), 1, 0);
    grelha->addWidget(codigo_, 1, 1);
    grelha->addWidget(numero_, 1, 1);
    grelha->addWidget(new QLabel(QStringLiteral("de"), this), 1, 2);
    grelha->addWidget(data_, 1, 3);
    grelha->addWidget(combo_, 2, 0, 1, 2);
    grelha->addWidget(new QLabel(QStringLiteral("[ F6 ]"), this), 2, 2);
    grelha->addWidget(sel, 2, 3);
    grelha->addWidget(frDev_, 3, 0, 1, 4);
    auto* ok = botaoTactil(QStringLiteral("OK [F7]"), this);
    auto* cancel = botaoTactil(QStringLiteral("Cancel"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(barra_);
    v->addLayout(grelha);
    v->addLayout(botoes);

    connect(ok, &QPushButton::clicked, this, &frmLoteNumero::ConfirmaLote);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sel, &QPushButton::clicked, this, &frmLoteNumero::MostraLote);
    connect(combo_, qOverload<int>(&QComboBox::activated), this, &frmLoteNumero::MostraLote);
    connect(codigo_, &QLineEdit::returnPressed, this, &frmLoteNumero::ConfirmaLote);
    connect(dtDev_, &QDateEdit::dateChanged, this, &frmLoteNumero::dataDevolucaoMudou);
    connect(semanas_, qOverload<int>(&QSpinBox::valueChanged), this, &frmLoteNumero::semanasMudaram);

    LoteID = dono.LoteID;
    LoteCodigo = dono.LoteCodigo;
    CarregaLotesAbertos();
    numero_->setVisible(periodo_.seq);
    codigo_->setVisible(!periodo_.seq);
    if (LoteID > 0) setNumeroDoLote(LoteCodigo);
    setWindowTitle(QStringLiteral("Recolha de Informação do Nº "));
    resize(760, 420);
}

QString frmLoteNumero::NumeroDoLote() const
{
    if (!periodo_.seq) return codigo_->text().trimmed();
    return clsLoteNumero::CodigoSequencial(numero_->value(), periodo_.tam);
}

void frmLoteNumero::setNumeroDoLote(const QString& codigo)
{
    if (periodo_.seq) numero_->setValue(int(codigo.trimmed().toLongLong()));
    else codigo_->setText(codigo.trimmed());
}

void frmLoteNumero::CarregaLotesAbertos()
{
    const bool compra = dono_.Recolha == 2 && periodo_.dev;
    frDev_->setEnabled(compra);
    aMudarData_ = true;
    dtDev_->setDate(compra ? QDate::currentDate() : kSemData);
    aMudarData_ = false;
    combo_->clear();
    abertos_.clear();
    try {
        if (dono_.AdoCn()) abertos_ = clsLoteNumero::LotesAbertos(*dono_.AdoCn(), dono_.ID);
    } catch (const db::DbError&) {
        abertos_.clear();
    }
    if (abertos_.empty()) {
        setNumeroDoLote(QString());
        data_->setDate(dono_.DataMov);
        combo_->setCurrentIndex(-1);
        return;
    }
    for (const auto& l : abertos_)
        combo_->addItem(periodo_.seq ? l.codigo + QStringLiteral(" de ") + l.data.toString(QStringLiteral("dd-MM-yyyy")) : l.codigo, l.id);
    const auto& primeiro = abertos_.front();
    if (primeiro.validade.isValid()) dtDev_->setDate(primeiro.validade);
    if (clsLoteNumero::LoteEmVigor(primeiro.data, dono_.DataMov, periodo_)) {
        combo_->setCurrentIndex(0);
        MostraLote();
        return;
    }
    QString proximo;
    if (periodo_.seq) {
        try {
            proximo = clsLoteNumero::ProximoNumeroLote(*dono_.AdoCn(), dono_.ID);
        } catch (const db::DbError&) {
            proximo.clear(); // a failed next number proposes nothing
        }
    }
    setNumeroDoLote(proximo);
    data_->setDate(dono_.DataMov);
    dtDev_->setDate(dono_.DataMov);
    combo_->setCurrentIndex(-1);
}

void frmLoteNumero::MostraLote()
{
    const int i = combo_->currentIndex();
    if (i < 0) return;
    const qint32 id = combo_->itemData(i).toInt();
    for (const auto& l : abertos_)
        if (l.id == id) {
            aMudarSemanas_ = true;
            dtDev_->setDate(l.validade.isValid() ? l.validade : kSemData);
            aMudarSemanas_ = false;
            data_->setDate(l.data);
            setNumeroDoLote(l.codigo);
            return;
        }
}

void frmLoteNumero::dataDevolucaoMudou()
{
    if (aMudarSemanas_ || semanas_->hasFocus()) return;
    aMudarData_ = true;
    semanas_->setValue(dtDev_->date() == kSemData ? 0 : clsLoteNumero::SemanaDoAno(dtDev_->date()));
    aMudarData_ = false;
}

void frmLoteNumero::semanasMudaram()
{
    if (aMudarData_ || dtDev_->hasFocus()) return;
    aMudarSemanas_ = true;
    const QDate d = clsLoteNumero::DataDaSemana(dono_.DataMov.year(), semanas_->value());
    dtDev_->setDate(d.isValid() ? d : kSemData);
    aMudarSemanas_ = false;
}

void frmLoteNumero::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F6) {
        if (combo_->isEnabled()) combo_->setFocus();
        return;
    }
    if (e->key() == Qt::Key_F7) {
        ConfirmaLote();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmLoteNumero::ConfirmaLote()
{
    const QString codigo = NumeroDoLote();
    if (codigo.trimmed().isEmpty()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Tem de indicar o código do Lote!"), QString(), 1);
        return;
    }
    if (!dono_.AdoCn()) return;
    const QDate validade = dtDev_->date() == kSemData ? QDate() : dtDev_->date();
    qint32 id = 0;
    switch (clsLoteNumero::ConfirmaLote(*dono_.AdoCn(), dono_.ID, codigo, data_->date(), validade, dono_.Recolha == 2,
                                        dono_.FornecedorID(), users::userFact().CODIGO, id)) {
    case clsLoteNumero::Confirmacao::Confirmado:
        for (int i = 0; i < combo_->count(); ++i)
            if (combo_->itemData(i).toInt() == id) combo_->setCurrentIndex(i);
        LoteID = id;
        LoteCodigo = codigo;
        Resposta = true;
        accept();
        return;
    case clsLoteNumero::Confirmacao::LoteFechado:
        RotinasPosto::MostraMsgBox(QStringLiteral("Lote existe mas está fechado."), 64, windowTitle());
        return;
    case clsLoteNumero::Confirmacao::SemId:
        RotinasPosto::MostraMsgBox(QStringLiteral("Não foi possível obter o ID do Lote."), 16, windowTitle());
        return;
    default:
        return; // a database failure: the screen stays open
    }
}

bool frmLoteNumero::Pede(clsProduto& produto)
{
    frmLoteNumero f(produto, static_cast<QWidget*>(produto.Dono));
    f.exec();
    if (f.Resposta) {
        produto.LoteID = f.LoteID;
        produto.LoteCodigo = f.LoteCodigo;
    }
    return f.Resposta;
}
