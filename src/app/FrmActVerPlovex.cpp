/*
 * Shows a dialog that tests which database update steps a sale point still needs and runs the ones
 * the user ticks. Shortly after the first show, VerificaPassos asks every step whether it is
 * needed and sets its box: enabled and unticked when it is, disabled and ticked when not. Executar
 * then passes the ticked boxes to ExecutaPasso, which takes either the session table's route
 * through obChangeBD_ or the structure route through cn_, and the steps are tested again at the
 * end. The enabled and checked flags of chkAct are thus the shared state that decides what runs.
 */
#include "app/FrmActVerPlovex.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/LigacaoPrincipal.h"
#include "db/PassosPosto.h"
#include "users/cls2004UserFact.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace PP = db::PassosPosto;

namespace {
const char* const kConfirma = "Confirma esta actualizão de versão";
constexpr int kEstilo36 = 36; // Yes / No, question icon
constexpr int kEstilo64 = 64; // OK, information icon
constexpr int kNao = 7;       // the answer No
} // namespace

// The two timeouts are starting values only: commandTimeout fills the TmpCn field and
// connectionTimeout goes to obChangeBD_, while cn_ opens here with 240 for both of its own. An
// empty connectionString makes abrirLigacao use the program's main connection.
FrmActVerPlovex::FrmActVerPlovex(const QString& userCode, int commandTimeout, int connectionTimeout,
                                 const QString& connectionString, QWidget* parent)
    : QDialog(parent), ligacao_(connectionString)
{
    setWindowTitle(QStringLiteral("Actualizar a Base de Dados"));
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("ACTUALIZAÇÃO DA BASE DE DADOS (ROTINAS NOVOS CAMPOS)"), this);
    QFont tf = titulo->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    titulo->setFont(tf);
    titulo->setAlignment(Qt::AlignCenter);
    root->addWidget(titulo);

    EcrTab = new QTabWidget(this);
    for (int g = 0; g < 3; ++g) {
        frEcrTab[g] = new QFrame;
        frEcrTab[g]->setObjectName(QStringLiteral("frEcrTab%1").arg(g));
        EcrTab->addTab(frEcrTab[g], QStringLiteral("%1º Grupo").arg(g + 1));
    }
    auto* grid = new QGridLayout(frEcrTab[0]);
    for (int i = 0; i < PP::NumPassos; ++i) {
        chkAct[i] = new QCheckBox(PP::Titulo(i), frEcrTab[0]);
        chkAct[i]->setObjectName(QStringLiteral("chkAct%1").arg(i));
        chkAct[i]->setProperty("tag", QString()); // every step belongs to group 0
        chkAct[i]->setMinimumHeight(36);
        chkAct[i]->setChecked(true);
        // Ticked and disabled reads as "nothing to do", so no step can be chosen before
        // VerificaPassos has tested it.
        chkAct[i]->setEnabled(false);
        // Steps 0 to 10 on the left, 11 to 20 on the right.
        grid->addWidget(chkAct[i], i <= 10 ? i : i - 11, i <= 10 ? 0 : 1);
        // Connected after setChecked(true) on purpose of order: chkAct_Click walks the whole
        // chkAct array and uses botao[0], neither of which is complete at this point.
        connect(chkAct[i], &QCheckBox::toggled, this, [this] { chkAct_Click(); });
    }
    grid->setRowStretch(11, 1);
    root->addWidget(EcrTab, 1);

    // Kept out of the grid, since ExecutaPasso places it by hand over the box of the running step.
    lblAct = new QLabel(frEcrTab[0]);
    QFont bf = lblAct->font();
    bf.setBold(true);
    lblAct->setFont(bf);
    lblAct->hide();

    barra = new QProgressBar(this);
    barra->hide();
    root->addWidget(barra);

    auto* fundo = new QHBoxLayout;
    fundo->addWidget(new QLabel(QStringLiteral("Seg."), this));
    TmpCn = new QSpinBox(this);
    TmpCn->setRange(0, 1000000);
    fundo->addWidget(TmpCn);
    Controlo = new QPushButton(QStringLiteral("SU"), this);
    Controlo->hide();
    fundo->addWidget(Controlo);
    fundo->addStretch(1);
    const char* const caps[] = {"Executar", "Sair", "Executar Todas"};
    for (int b = 0; b < 3; ++b) {
        botao[b] = new QPushButton(QString::fromUtf8(caps[b]), this);
        botao[b]->setMinimumSize(120, 48);
        fundo->addWidget(botao[b]);
    }
    root->addLayout(fundo);
    connect(botao[0], &QPushButton::clicked, this, [this] { Executar(); });
    // Hiding a modal dialog ends its exec(), so MostraModal goes on and destroys the form.
    connect(botao[1], &QPushButton::clicked, this, [this] {
        if (cn_.IsOpen()) cn_.Close();
        hide();
    });
    connect(Controlo, &QPushButton::clicked, this, [this] { Controlo_Click(); });
    botao[2]->setEnabled(false); // nothing on the screen enables it

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        VerificaPassos();
    });

    // Loading.
    abrirLigacao(240);
    botao[0]->setEnabled(false);
    Controlo->setVisible(userCode.toUpper() == QStringLiteral("ACDV"));
    TmpCn->setValue(commandTimeout);
    obChangeBD_ = std::make_unique<db::clsActualizaBD>(ligacao_);
    obChangeBD_->TempoCn = connectionTimeout;
    obChangeBD_->OnBegin = [this](int& n) {
        barra->setMinimum(0);
        barra->setMaximum(n);
        barra->setValue(0);
        barra->show();
    };
    obChangeBD_->OnExecute = [this] { barra->setValue(barra->value() + 1); };
    obChangeBD_->OnStop = [this](bool&) { barra->hide(); };
    // VerificaPassos shows a group's tab again if one of its steps is needed; with every tag
    // empty, that is the first group only.
    EcrTab->setTabVisible(1, false);
    EcrTab->setTabVisible(2, false);
    resize(900, 620);
}

FrmActVerPlovex::~FrmActVerPlovex() { cn_.Close(); }

// The caller owns the form unless it leaves it to parent. Deleting it earlier, as MostraModal
// does, is fine because Qt takes a destroyed child off its parent's list.
FrmActVerPlovex* FrmActVerPlovex::criar(QWidget* parent)
{
    const auto& v = DV2004RotinasBase::Valores();
    return new FrmActVerPlovex(users::userFact().CODIGO, v.TempoComando, v.TempoLigacao, db::ligacaoPrincipal(), parent);
}

void FrmActVerPlovex::MostraModal(QWidget* dono)
{
    std::unique_ptr<FrmActVerPlovex> f(criar(dono));
    f->setModal(true);
    f->exec();
}

// Only the first show starts the test; timerStarted_ keeps a later one from repeating it.
void FrmActVerPlovex::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The markers are tested once the screen is up.
    if (!timerStarted_) {
        timerStarted_ = true;
        Timer1->start();
    }
}

// The timeouts are set between Close and Open so that the new connection is made with them.
void FrmActVerPlovex::abrirLigacao(int tempo)
{
    cn_.Close();
    cn_.CommandTimeout = tempo;
    cn_.ConnectionTimeout = tempo;
    cn_.Open(ligacao_.isEmpty() ? db::ligacaoPrincipal() : ligacao_);
}

// An empty or non-numeric tag converts to 0 and a number out of range falls back to 0, so the
// result can index frEcrTab: "" gives 0, "2" gives 2, "3" gives 0.
int FrmActVerPlovex::grupo(int passo) const
{
    const int g = chkAct[passo]->property("tag").toString().trimmed().toInt();
    return g >= 0 && g < 3 ? g : 0;
}

// Runs on toggled, so it answers changes made by code as well as the user's clicks.
void FrmActVerPlovex::chkAct_Click()
{
    bool algum = false;
    for (auto* b : chkAct)
        if (b->isEnabled() && b->isChecked()) algum = true;
    botao[0]->setEnabled(algum);
}

bool FrmActVerPlovex::PassoNecessita(int passo)
{
    if (passo == PP::PassoSessao) return obChangeBD_->ActTabelaSessao_Necessita(cn_);
    return PP::Necessita(cn_, passo);
}

void FrmActVerPlovex::VerificaPassos()
{
    EcrTab->setCurrentIndex(0);
    // Plain titles first, so counts from an earlier test do not remain when no step is needed any
    // more.
    for (int g = 0; g < 3; ++g) EcrTab->setTabText(g, QStringLiteral("%1º Grupo").arg(g + 1));
    int conta[3] = {0, 0, 0};
    int total = 0;
    barra->setMinimum(0);
    barra->setMaximum(PP::NumPassos);
    barra->setValue(0);
    barra->show();
    botao[0]->setEnabled(false);
    for (int i = 0; i < PP::NumPassos; ++i) {
        const bool necessita = PassoNecessita(i);
        chkAct[i]->setEnabled(necessita);
        if (necessita) {
            chkAct[i]->setChecked(false);
            if (!chkAct[i]->isHidden()) {
                ++total;
                const int g = grupo(i);
                EcrTab->setTabVisible(g, true);
                EcrTab->setCurrentIndex(g);
                ++conta[g];
            }
        } else {
            chkAct[i]->setChecked(true);
        }
        barra->setValue(barra->value() + 1);
    }
    if (total > 0)
        for (int g = 0; g < 3; ++g) EcrTab->setTabText(g, QStringLiteral("%1º Grupo (%2)").arg(g + 1).arg(conta[g]));
    barra->hide();
    // Needed again after the loop, because setChecked calls chkAct_Click midway. Say steps 3 and 5
    // were run and only 3 is still needed: unticking 3 finds 5 still enabled and ticked and
    // enables the button, then 5 is disabled without a toggle, which would leave the button on
    // with nothing to run.
    botao[0]->setEnabled(false);
}

// Steps run in ascending order. ExecutaPasso returns no result, so a step that fails or is
// declined does not stop the ones after it.
void FrmActVerPlovex::Executar()
{
    for (int i = 0; i < PP::NumPassos; ++i)
        if (chkAct[i]->isEnabled() && !chkAct[i]->isHidden() && chkAct[i]->isChecked()) ExecutaPasso(i);
    VerificaPassos();
}

// Offers every step, needed or not; the step routines ask for confirmation before running one that
// is not needed.
void FrmActVerPlovex::Controlo_Click()
{
    for (auto* b : chkAct) {
        b->setEnabled(true);
        b->setChecked(false);
        b->show();
    }
}

void FrmActVerPlovex::ExecutaPasso(int passo)
{
    if (passo < 0 || passo >= PP::NumPassos) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("ROTINA NÃ0 IMPLEMENTADA"), windowTitle(), 1);
        return;
    }
    QCheckBox* box = chkAct[passo];
    QFrame* frame = frEcrTab[grupo(passo)];
    // The parent is set first because geometry is relative to it and setParent hides the widget,
    // hence the later show().
    lblAct->setParent(frame);
    box->hide();
    lblAct->setGeometry(box->geometry());
    lblAct->setText(box->text());
    lblAct->show();
    lblAct->raise();
    // The step blocks the event loop, so the label must be painted now to be seen while it runs.
    lblAct->repaint();
    if (passo == PP::PassoSessao) passoSessao();
    else passoEstrutura(passo);
    box->show();
    lblAct->hide();
}

void FrmActVerPlovex::passoEstrutura(int passo)
{
    const QString titulo = PP::Titulo(passo);
    botao[0]->setEnabled(false);
    EcrTab->setCurrentIndex(grupo(passo));
    repaint();
    // The question comes only for a step that is not needed; a needed one starts at once.
    if (!PassoNecessita(passo)
        && RotinasPosto::MostraMsgBox(QString::fromUtf8(kConfirma), kEstilo36, titulo) == kNao)
        return;
    // The 360 stays in the field after the step, and passoSessao reads it from there.
    TmpCn->setValue(360);
    abrirLigacao(TmpCn->value());
    barra->setMinimum(0);
    barra->setMaximum(16);
    barra->setValue(0);
    barra->show();
    // QProgressBar ignores a value above its maximum, so calls past the sixteenth would leave the
    // bar full.
    const db::ResultadoPasso r = db::executarPasso(cn_, PP::Definicao(passo), [this] { barra->setValue(barra->value() + 1); });
    if (!r.ok()) {
        // Without a connection there is nothing to roll back: say so rather than a phase.
        const QString msg = r.fase < 1 ? db::clsActualizaBD::MensagemFase(-1) : PP::MensagemFase(r.fase);
        // The error dialog shows the failure that is being handled, the database's; once it
        // is handled the current error is clear again for whatever comes next.
        DV2004RotinasBase::MostraErro(msg, r.erroNumero, r.falha.paraRegisto());
        return; // the bar stays until the closing refresh
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("ACTUALIZAÇÃO CONCLUÍDA"), kEstilo64, titulo);
    barra->hide();
}

void FrmActVerPlovex::passoSessao()
{
    const QString titulo = PP::Titulo(PP::PassoSessao);
    botao[0]->setEnabled(false);
    if (!obChangeBD_->ActTabelaSessao_Necessita(cn_)
        && RotinasPosto::MostraMsgBox(QString::fromUtf8(kConfirma), kEstilo36, titulo) == kNao)
        return;
    // Four times the field's value: 30 gives 120, but after a structure step in the same run it is
    // 4 × 360 = 1440.
    obChangeBD_->TempoCn = 4 * TmpCn->value();
    const platform::Resultado r = obChangeBD_->ActTabelaSEssao();
    if (r) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Actualização concluída com sucesso. "), titulo, 1);
        return;
    }
    DV2004RotinasBase::MostraInfo(r.texto(), QStringLiteral("Dorvamelix"), 1);
}
