#include "listings/runtime/ui/frm07Imprimir.h"

#include "widgets/HotButton2a.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr quint32 kVermelho = 255; // 0x00BBGGRR
}

const QStringList& frm07Imprimir::NomesVias()
{
    static const QStringList v{QStringLiteral("Original"),      QStringLiteral("Duplicado"),     QStringLiteral("Triplicado"),
                               QStringLiteral("Quadruplicado"), QStringLiteral("Quintuplicado"), QStringLiteral("Sextuplicado"),
                               QStringLiteral("Septuplicado"),  QStringLiteral("Octuplicado")};
    return v;
}

std::function<QStringList()>& frm07Imprimir::FonteImpressoras()
{
    static std::function<QStringList()> f = [] { return QPrinterInfo::availablePrinterNames(); };
    return f;
}

std::function<QString()>& frm07Imprimir::FonteImpressoraDefeito()
{
    static std::function<QString()> f = [] { return QPrinterInfo::defaultPrinterName(); };
    return f;
}

frm07Imprimir::frm07Imprimir(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir/Visualizar Documento"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    frFundo = new QFrame;
    frFundo->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(frFundo, 0, Qt::AlignCenter);
    auto* fundo = new QVBoxLayout(frFundo);
    frBase = new QFrame;
    frBase->setAutoFillBackground(true);
    frBase->setBackgroundRole(QPalette::Window);
    fundo->addWidget(frBase);
    auto* base = new QVBoxLayout(frBase);
    LblTitulo = new QLabel(QStringLiteral("Intervalo de Datas"));
    QFont ft = LblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 2);
    LblTitulo->setFont(ft);
    LblTitulo->setWordWrap(true);
    base->addWidget(LblTitulo);

    frLimites = new QFrame;
    frLimites->setFrameShape(QFrame::StyledPanel);
    auto* lim = new QGridLayout(frLimites);
    ChkPag = new QCheckBox(QStringLiteral(" Imprimir do"));
    LimInf = new QComboBox;
    LimSup = new QComboBox;
    Label5 = new QLabel(QStringLiteral("ao"));
    for (QComboBox* c : {LimInf, LimSup}) {
        c->setEnabled(false);
        c->setMinimumHeight(36);
        c->setMinimumWidth(150);
    }
    lim->addWidget(ChkPag, 0, 0);
    lim->addWidget(LimInf, 0, 1);
    lim->addWidget(Label5, 0, 2);
    lim->addWidget(LimSup, 0, 3);
    Label1 = new QLabel(QStringLiteral(" Impressora"));
    ListaImp = new QComboBox;
    ListaImp->setMinimumHeight(36);
    lim->addWidget(Label1, 1, 0);
    lim->addWidget(ListaImp, 1, 1, 1, 3);
    LblPag = new QLabel(QStringLiteral("Conta corrente"));
    chkImptes = new QCheckBox(QStringLiteral("Imprimir o meio de pagamento/recebimento"));
    LblPag->hide();
    chkImptes->hide();
    lim->addWidget(LblPag, 2, 0);
    lim->addWidget(chkImptes, 2, 1, 1, 3);
    base->addWidget(frLimites);

    FrBotoes = new QFrame;
    auto* bot = new QGridLayout(FrBotoes);
    const char* nomes[3] = {"Visualizar", "Imprimir", "Email "};
    const QStyle::StandardPixmap icones[3] = {QStyle::SP_FileDialogContentsView, QStyle::SP_DialogSaveButton,
                                              QStyle::SP_DirLinkIcon};
    for (int i = 0; i < 3; ++i) {
        BtAccao[i] = new widgets::HotButton2a;
        BtAccao[i]->setImage(style()->standardIcon(icones[i]).pixmap(32, 32));
        BtAccao[i]->setFixedSize(56, 48);
        BtAccao[i]->setBorderVisible(false);
        OptAccao[i] = new QRadioButton(QString::fromLatin1(nomes[i]));
        OptAccao[i]->setMinimumHeight(36);
        bot->addWidget(BtAccao[i], i, 0);
        bot->addWidget(OptAccao[i], i, 1);
        connect(OptAccao[i], &QRadioButton::clicked, this, [this, i] { escolhe(i); });
        connect(BtAccao[i], &QAbstractButton::pressed, this, [this, i] { escolhe(i); });
    }
    BtAccao[3] = new widgets::HotButton2a;
    BtAccao[3]->setText(QStringLiteral("Confirmar"));
    BtAccao[4] = new widgets::HotButton2a;
    BtAccao[4]->setText(QStringLiteral("Abandonar"));
    for (int i : {3, 4}) {
        BtAccao[i]->setMinimumSize(130, 56);
        bot->addWidget(BtAccao[i], i == 3 ? 0 : 2, 2, Qt::AlignRight);
    }
    bot->setColumnStretch(1, 1);
    connect(BtAccao[3], &QAbstractButton::clicked, this, [this] { termina(true); });
    connect(BtAccao[4], &QAbstractButton::clicked, this, [this] { termina(false); });
    base->addWidget(FrBotoes);

    connect(ChkPag, &QCheckBox::toggled, this, [this](bool marcado) {
        for (QComboBox* c : {LimInf, LimSup}) {
            c->setEnabled(marcado);
            c->setBackgroundRole(marcado ? QPalette::Base : QPalette::Window);
        }
    });
}

void frm07Imprimir::Carregar()
{
    if (carregado_) return;
    carregado_ = true;
    setWindowTitle(UsoCC ? QStringLiteral("Visualizar/Imprimir Documentos de Conta Corrente")
                         : QStringLiteral("Visualizar/Imprimir Documentos de Facturação"));
    activado_ = false;
    LblTitulo->setText(InfoTxtDoc);
    ChkPag->setChecked(false);
    if (EmailAuto && Accao == 1) Accao = 2;
    if (Accao >= 0 && Accao <= 2) {
        BtAccao[Accao]->setBorderVisible(true);
        OptAccao[Accao]->setChecked(true);
    }
    if (PagCC) {
        LblPag->show();
        chkImptes->show();
    }
    LimInf->clear();
    LimSup->clear();
    LimInf->addItems(NomesVias());
    LimSup->addItems(NomesVias());
    if (NaoImprimir) {
        // A warning only: every choice stays available.
        for (int i : {0, 1}) {
            BtAccao[i]->setBackColor(kVermelho);
            OptAccao[i]->setStyleSheet(QStringLiteral("background: red;"));
        }
        OptAccao[0]->setChecked(true);
        for (int i = 0; i < 3; ++i) BtAccao[i]->setBorderVisible(i == 0);
    }
    SeleccionaVias();
    CarregaImpressoras(Impressora);
}

void frm07Imprimir::SeleccionaVias()
{
    // A position the list refuses keeps the earlier selection; -1 leaves none.
    auto selecciona = [](QComboBox* c, int pos) {
        if (pos >= -1 && pos < c->count()) c->setCurrentIndex(pos);
    };
    selecciona(LimInf, 0);
    selecciona(LimSup, 7);
    selecciona(LimInf, LimiteInf - 1);
    selecciona(LimSup, LimiteSup - 1);
}

void frm07Imprimir::CarregaImpressoras(const QString& impressora)
{
    ListaImp->clear();
    int escolhida = -1;
    for (const QString& n : FonteImpressoras()()) {
        ListaImp->addItem(n);
        if (n == impressora) escolhida = ListaImp->count() - 1;
    }
    if (escolhida < 0) escolhida = ListaImp->findText(FonteImpressoraDefeito()(), Qt::MatchExactly);
    ListaImp->setCurrentIndex(escolhida);
}

void frm07Imprimir::escolhe(int n)
{
    OptAccao[n]->setChecked(true);
    for (int i = 0; i < 3; ++i) BtAccao[i]->setBorderVisible(i == n);
    OptAccao[n]->setFocus();
}

void frm07Imprimir::termina(bool confirmar)
{
    LimiteInf = LimInf->currentIndex() + 1;
    LimiteSup = LimSup->currentIndex() + 1;
    Paginas = ChkPag->isChecked();
    Impressora = ListaImp->currentText();
    ImpTes = chkImptes->isChecked() && PagCC;
    if (!confirmar) Accao = 3;
    else
        for (int i = 0; i < 3; ++i)
            if (OptAccao[i]->isChecked()) {
                Accao = i;
                break;
            }
    respondido_ = true;
    done(confirmar ? QDialog::Accepted : QDialog::Rejected);
}

void frm07Imprimir::showEvent(QShowEvent* e)
{
    Carregar();
    QDialog::showEvent(e);
    if (!activado_) {
        activado_ = true;
        const int n = NaoImprimir ? 0 : (Accao >= 0 && Accao <= 2 ? Accao : 0);
        OptAccao[n]->setFocus();
    }
}

void frm07Imprimir::reject()
{
    // Esc or the window's close: as "Abandonar".
    if (!respondido_) termina(false);
    else QDialog::reject();
}
