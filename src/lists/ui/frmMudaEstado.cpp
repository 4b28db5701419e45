/*
 * Shows a document's old state beside the possible new ones and passes the operator's choice to
 * Estado, which does the work. Carrega prepares the screen from Estado, EstadoAnterior ticks the
 * old state, opcao and lista handle the choice and its reason, and Executar copies the widgets
 * into Estado, runs it and reports the result. One index, 0 to 2, means the same state in the
 * captions, both sets of radio buttons and the values given to Estado. While the list of reasons
 * is open the rest of the dialog is disabled, and lista enables it again.
 */
#include "lists/ui/frmMudaEstado.h"

#include "base/RotinasDialogos.h"
#include "platform/Twips.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
int pxEstado(int twips) { return platform::twipsToPixels(twips); }
// The order matters: the position is the state's number, and opcao treats 2, Anulado, specially.
const char* kEstados[3] = {"Aberto", "Encerrado", "Anulado"};
}

frmMudaEstado::frmMudaEstado(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral(" Alteração do Estado do Documento"));
    auto* raiz = new QVBoxLayout(this);
    Frame1 = new QWidget(this);
    raiz->addWidget(Frame1);
    auto* corpo = new QVBoxLayout(Frame1);
    lblTitulo = new QLabel(Frame1);
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    corpo->addWidget(lblTitulo);

    FrDoc = new QGroupBox(Frame1);
    auto* g = new QGridLayout(FrDoc);
    // Puts the caption in the given column and the field in the next one, so two fields on a row
    // are two columns apart, as 0 and 2 for the dates.
    auto campo = [&](const char* rotulo, int linha, int coluna) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), FrDoc), linha, coluna);
        auto* e = new QLineEdit(FrDoc);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(e, linha, coluna + 1);
        return e;
    };
    DtEmi = campo("Emissão :", 0, 0);
    DtVenc = campo("Vencimento :", 0, 2);
    CodEnti = campo("Entidade :", 1, 0);
    NomeEnti = new QLineEdit(FrDoc);
    NomeEnti->setReadOnly(true);
    NomeEnti->setFocusPolicy(Qt::NoFocus);
    g->addWidget(NomeEnti, 1, 2, 1, 2);
    TotDoc = campo("Total Documento :", 2, 0);
    // These boxes take neither mouse nor focus, so the operator can't change them, yet they aren't
    // greyed as disabled ones would be.
    auto marca = [&](const char* t, int linha, int coluna) {
        auto* c = new QCheckBox(QString::fromUtf8(t), FrDoc);
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        g->addWidget(c, linha, coluna);
        return c;
    };
    Processou = marca("Processou outros", 3, 0);
    Processado = marca("Foi processado", 3, 1);
    IntegradoCTB = marca("Integrado(CTB)", 3, 2);
    Exportado = marca("Exportado", 3, 3);
    Importado = marca("Importado", 4, 0);
    DocSigned = marca("Assinatura digital", 4, 1);
    EnviadoEmail = marca("Enviado por email", 4, 2);
    DocTransp = marca("D.Transporte (WS)", 4, 3);
    corpo->addWidget(FrDoc);

    auto* estados = new QHBoxLayout;
    FrAntes = new QGroupBox(QStringLiteral("ESTADO ANTERIOR"), Frame1);
    frDepois = new QGroupBox(QStringLiteral("ESTADO SEGUINTE"), Frame1);
    frDepois->setToolTip(QStringLiteral("Nova Situação "));
    auto* la = new QVBoxLayout(FrAntes);
    auto* ld = new QVBoxLayout(frDepois);
    for (int i = 0; i < 3; ++i) {
        // Radio buttons exclude one another within the same parent. Separate group boxes let one
        // old and one new state be checked together.
        FlagAnt[size_t(i)] = new QRadioButton(QString::fromLatin1(kEstados[i]), FrAntes);
        FlagAnt[size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents); // read only
        FlagAnt[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        la->addWidget(FlagAnt[size_t(i)]);
        FlagSeg[size_t(i)] = new QRadioButton(QString::fromLatin1(kEstados[i]), frDepois);
        FlagSeg[size_t(i)]->setMinimumHeight(pxEstado(450));
        // As wide as its mark and caption: a touch anywhere on it checks it.
        FlagSeg[size_t(i)]->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        ld->addWidget(FlagSeg[size_t(i)], 0, Qt::AlignLeft);
        // clicked comes from the operator's action and not from setChecked, so ticking a state in
        // code doesn't open the list of reasons.
        connect(FlagSeg[size_t(i)], &QRadioButton::clicked, this, [this, i] { opcao(i); });
    }
    estados->addWidget(FrAntes);
    estados->addWidget(frDepois);
    corpo->addLayout(estados);

    EcrReason = new QLineEdit(Frame1);
    EcrReason->setMinimumHeight(pxEstado(450));
    EcrReason->installEventFilter(this);
    corpo->addWidget(EcrReason);
    // A hint lying over the empty field, as its child. The filter on both widgets removes it when
    // the operator presses it or enters the field.
    Info = new QLabel(QStringLiteral("Indique o motivo da alteração do estado"), EcrReason);
    Info->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Info->installEventFilter(this);
    auto* opcoes = new QHBoxLayout;
    chkStock = new QCheckBox(QStringLiteral("Ignora erros Stock"), Frame1);
    ChkProd = new QCheckBox(QStringLiteral("Ignora Planeamento"), Frame1);
    opcoes->addWidget(chkStock);
    opcoes->addWidget(ChkProd);
    corpo->addLayout(opcoes);
    Barra = new QProgressBar(Frame1);
    Barra->setRange(1, 100);
    Barra->hide();
    OperBarra = new QProgressBar(Frame1);
    OperBarra->hide();
    corpo->addWidget(Barra);
    corpo->addWidget(OperBarra);
    lblTempo = new QLabel(Frame1);
    lblNotas = new QLabel(Frame1);
    corpo->addWidget(lblNotas);
    corpo->addWidget(lblTempo);
    auto* botoes = new QHBoxLayout;
    const char* textos[2] = {"Executar", "Cancelar"};
    for (int i = 0; i < 2; ++i) {
        cmdBotao[size_t(i)] = new widgets::BtnEnh(Frame1);
        cmdBotao[size_t(i)]->setCaption(QString::fromLatin1(textos[i]));
        cmdBotao[size_t(i)]->setMinimumSize(pxEstado(1800), pxEstado(700));
        botoes->addWidget(cmdBotao[size_t(i)]);
    }
    corpo->addLayout(botoes);
    connect(cmdBotao[0], &widgets::BtnEnh::clicked, this, &frmMudaEstado::Executar);
    connect(cmdBotao[1], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });

    // A child of the dialog and not of Frame1, so it stays usable while opcao has Frame1 disabled.
    frLista = new QFrame(this);
    frLista->setFrameShape(QFrame::Box);
    frLista->setAutoFillBackground(true);
    auto* lf = new QVBoxLayout(frLista);
    auto* lblLista = new QLabel(QStringLiteral("MOTIVOS P/ ANULAÇÃO"), frLista);
    lblLista->setFont(f);
    lf->addWidget(lblLista);
    ListaLista = new QListWidget(frLista);
    lf->addWidget(ListaLista);
    auto* lb = new QHBoxLayout;
    const char* setas[4] = {"▲", "▼", "Fechar", "OK"};
    // The position is the number lista receives: 0 up, 1 down, 2 close, 3 accept.
    for (int i = 0; i < 4; ++i) {
        btLista[size_t(i)] = new widgets::BtnEnh(frLista);
        btLista[size_t(i)]->setCaption(QString::fromUtf8(setas[i]));
        btLista[size_t(i)]->setMinimumSize(pxEstado(1000), pxEstado(600));
        lb->addWidget(btLista[size_t(i)]);
        connect(btLista[size_t(i)], &widgets::BtnEnh::clicked, this, [this, i] { lista(i); });
    }
    lf->addLayout(lb);
    frLista->hide();
    resize(pxEstado(9000), pxEstado(7600));
}

namespace {
// A refusal in the state change's box; the engine's failure in the error box with its words.
void mostraFalha(const platform::Resultado& f) { RotinasPosto::MostraFalha(f, 64, QStringLiteral("Alterar Estado do Documento")); }
} // namespace

// Estado must have its connection and document set beforehand. Its own Carrega runs before the
// marks are filled in, because Tipo(), DocSigned, EnviadoEmail and EnviadoAT are read from it
// afterwards.
void frmMudaEstado::Carrega()
{
    ListaLista->clear();
    ListaLista->addItems(lists::MudaEstado::Motivos());
    ListaLista->setCurrentRow(0);
    Estado.OperBarra = OperBarra;
    // The bar stays hidden until Estado first reports a value. The callback may hold this because
    // Estado is a member of the dialog.
    Estado.Barra = [this](int v) {
        Barra->setVisible(true);
        Barra->setValue(v);
    };
    // The type unknown or a mark unread: told, and the change can still be attempted.
    if (const platform::Resultado r = Estado.Carrega(); !r) mostraFalha(r);
    lblTempo->clear();
    const bool vejoStock = users::userFact().Supervisor || users::userFact().StatusProp(509);
    chkStock->setVisible(vejoStock);
    ChkProd->setVisible(Estado.Tipo().PlanoEnc());
    // Cleared even when hidden, since Executar reads both boxes whether or not they can be seen.
    chkStock->setChecked(false);
    ChkProd->setChecked(false);
    DocTransp->setChecked(Estado.Tipo().DocTranspEnvioWS());
    EcrReason->clear();
    DocSigned->setChecked(Estado.DocSigned);
    EnviadoEmail->setChecked(Estado.EnviadoEmail);
    lblNotas->setText(Estado.EnviadoAT ? QStringLiteral("Documento já enviado para AT") : QString());
}

void frmMudaEstado::EstadoAnterior(int estado)
{
    // A state outside 0 to 2 has no button, so the marks and Executar are left as they were.
    if (estado < 0 || estado > 2) return;
    FlagAnt[size_t(estado)]->setChecked(true);
    // As the option's own click: with no new state yet the two differ, so Executar is on.
    cmdBotao[0]->setEnabled(FlagSeg[size_t(estado)]->isChecked() != FlagAnt[size_t(estado)]->isChecked());
}

void frmMudaEstado::opcao(int i)
{
    // The clicked option is checked, so Executar goes off exactly when it is also the old state.
    // With Encerrado as the old state, Anulado gives true against false and enables it; Encerrado
    // gives true against true and disables it.
    cmdBotao[0]->setEnabled(FlagSeg[size_t(i)]->isChecked() != FlagAnt[size_t(i)]->isChecked());
    if (i == 2) {
        frLista->show();
        frLista->raise();
        // Keeps the operator on the reasons: nothing in Frame1, Executar included, answers until
        // lista closes the panel.
        Frame1->setEnabled(false);
        // Places the panel for the current size. The handler doesn't use its event, so a null one
        // will do.
        resizeEvent(nullptr);
    }
}

// The arrows stop at the ends of the list, and an empty list has row -1, which neither of them
// moves. Fechar and OK both close the panel and free Frame1, but only OK copies the selected
// reason.
void frmMudaEstado::lista(int botao)
{
    const int r = ListaLista->currentRow();
    switch (botao) {
    case 0:
        if (r > 0) ListaLista->setCurrentRow(r - 1);
        break;
    case 1:
        if (r >= 0 && r < ListaLista->count() - 1) ListaLista->setCurrentRow(r + 1);
        break;
    default:
        frLista->hide();
        Frame1->setEnabled(true);
        if (botao == 3 && ListaLista->currentItem()) {
            EcrReason->setText(ListaLista->currentItem()->text());
            // The text was set without the field gaining focus, so the event filter hasn't removed
            // the hint that would cover it.
            Info->hide();
        }
    }
}

void frmMudaEstado::Executar()
{
    // 3 stands for no new state chosen. It can reach Estado, because EstadoAnterior enables the
    // button before any option is picked. The old state falls back to 0 when none is ticked.
    int anterior = 0, seguinte = 3;
    for (int i = 0; i < 3; ++i) {
        if (FlagAnt[size_t(i)]->isChecked()) anterior = i;
        if (FlagSeg[size_t(i)]->isChecked()) seguinte = i;
    }
    Estado.EstadoAnterior = int16_t(anterior);
    Estado.EstadoSeguinte = int16_t(seguinte);
    Estado.Motivo = EcrReason->text();
    Estado.IgnoraStock = chkStock->isChecked();
    Estado.IgnoraPlaneamento = ChkProd->isChecked();
    // The first ten characters drop any time part: "01-07-2016 10:30" is read as 01-07-2016. Text
    // such as "2016-07-01" fails this format and is read as an ISO date below; if both fail,
    // Estado gets an invalid date.
    Estado.DataEmissao = QDate::fromString(DtEmi->text().left(10), QStringLiteral("dd-MM-yyyy"));
    if (!Estado.DataEmissao.isValid()) Estado.DataEmissao = QDate::fromString(DtEmi->text().left(10), Qt::ISODate);
    const platform::ResultadoDe<bool> r = Estado.Executar();
    lblTempo->setText(Estado.TextoTempo);
    // Three outcomes: a failure with its own words, true for a change that was made, and false for
    // one that the rules refused, whose messages are shown one after another. The failure test
    // comes first because *r has a meaning only when r holds a value.
    if (!r)
        mostraFalha(r.resultado());
    else if (*r)
        DV2004RotinasBase::MostraInfo(QStringLiteral("ALTERAÇÃO DE ESTADO CONCLUÍDA COM EXITO.") + u'\r'
                                          + (Estado.EnviadoAT ? QStringLiteral("Volte a enviar o documento para a AT") : Estado.TextoTempo),
                                      QStringLiteral("Operações Especiais"), 1);
    else
        for (const auto& [mensagem, titulo] : Estado.MensagensRegras()) DV2004RotinasBase::MostraInfo(mensagem, titulo, 4);
    // Reached after all three outcomes, so an accepted dialog tells the caller that Executar ran,
    // not that the state changed.
    hide();
    accept();
}

bool frmMudaEstado::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Info && e->type() == QEvent::MouseButtonPress) || (o == EcrReason && e->type() == QEvent::FocusIn)) {
        Info->hide();
        // The press landed on the hint and not on the field below it, so the focus is passed on by
        // hand.
        if (o == Info) EcrReason->setFocus();
    }
    // The event isn't consumed here, so the field still gets its focus in the usual way.
    return QDialog::eventFilter(o, e);
}

void frmMudaEstado::resizeEvent(QResizeEvent*)
{
    // The hint isn't in a layout and has to follow the field's size here; 4 pixels keep it off the
    // left edge.
    Info->setGeometry(EcrReason->rect().adjusted(4, 0, 0, 0));
    const QRect f = Frame1->geometry();
    // The panel is at most 6000 by 4200 twips and never larger than Frame1. It is centred across
    // and ends 60 twips above the bottom: in a frame 9000 wide, (9000 - 6000) / 2 leaves 1500 on
    // either side.
    const QSize s(std::min(f.width(), pxEstado(6000)), std::min(f.height(), pxEstado(4200)));
    frLista->setGeometry(f.left() + (f.width() - s.width()) / 2, f.bottom() - pxEstado(60) - s.height(), s.width(), s.height());
}
